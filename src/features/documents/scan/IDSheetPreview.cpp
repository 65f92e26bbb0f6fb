/*
 * Shows the card sheet and a single watermarked card, and turns mouse drags into signals.
 * setContent stores what to show and schedules a repaint; painting and hit testing both map card
 * fractions through sheetRect, so a press finds a card where it was drawn. Dragging does not move
 * a card here: the widget reports the translation, and the new rectangle has to come back through
 * setContent.
 */
#include "features/documents/scan/IDSheetPreview.h"

#include <QMouseEvent>
#include <QPainter>

#include "shared/AppTheme.h"

namespace {

constexpr double sheetAspect = 210.0 / 297.0;

QColor frameColour()
{
    QColor colour = AppTheme::ink();
    colour.setAlphaF(0.15f);
    return colour;
}

} // namespace

IDSheetPreview::IDSheetPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scan-id-layout-sheet"));
    // 200 × 297 / 210 is 282.9, hence 283 for the smallest height.
    setMinimumSize(200, 283);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void IDSheetPreview::setContent(
    const QList<Card> &cards, int selected, const QString &watermark, const IDWatermarkSettings &settings)
{
    m_cards = cards;
    m_selected = selected;
    m_watermark = watermark;
    m_settings = settings;
    update();
}

int IDSheetPreview::heightForWidth(int width) const
{
    return int(std::lround(width / sheetAspect));
}

QSize IDSheetPreview::sizeHint() const
{
    return QSize(420, heightForWidth(420));
}

QRectF IDSheetPreview::sheetRect() const
{
    // One pixel stays free on each side so that the frame stroked around the sheet is not cut off.
    // In a 420 by 400 widget the area is 418 by 398; full width would need a height of 591, so the
    // height wins and the sheet becomes about 281 by 398, centred.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    double width = area.width();
    double height = width / sheetAspect;
    if (height > area.height()) {
        height = area.height();
        width = height * sheetAspect;
    }
    return QRectF(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height);
}

void IDSheetPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF sheet = sheetRect();
    painter.fillRect(sheet, Qt::white);
    painter.save();
    // Cards may reach past the sheet and are cut at its edge. The restore after the loop lifts
    // this clip before the frame is drawn.
    painter.setClipRect(sheet);
    for (int i = 0; i < m_cards.size(); ++i) {
        const QRectF &r = m_cards.at(i).rect;
        const QRectF card(sheet.x() + r.x() * sheet.width(), sheet.y() + r.y() * sheet.height(),
            r.width() * sheet.width(), r.height() * sheet.height());
        painter.drawImage(card, m_cards.at(i).image);
        IDWatermark::draw(painter, card, m_watermark, m_settings);
        if (i == m_selected) {
            painter.setPen(QPen(AppTheme::teal(), 2));
            painter.setBrush(Qt::NoBrush);
            // The inset of 1 keeps the 2 pixel pen within the card's own edges.
            painter.drawRect(card.adjusted(1, 1, -1, -1));
        }
    }
    painter.restore();
    painter.setPen(QPen(frameColour(), 1));
    painter.drawRect(sheet);
}

void IDSheetPreview::mousePressEvent(QMouseEvent *event)
{
    const QRectF sheet = sheetRect();
    // Cleared first, so that after a press on bare paper the move and release handlers do nothing.
    m_dragging = -1;
    // The topmost card under the press.
    for (int i = int(m_cards.size()) - 1; i >= 0; --i) {
        const QRectF &r = m_cards.at(i).rect;
        const QRectF card(sheet.x() + r.x() * sheet.width(), sheet.y() + r.y() * sheet.height(),
            r.width() * sheet.width(), r.height() * sheet.height());
        if (card.contains(event->position())) {
            m_dragging = i;
            break;
        }
    }
    if (m_dragging < 0)
        return;
    m_pressPosition = event->position();
    // A zero translation goes out at once, so a click without movement is reported too.
    emit cardDragged(m_dragging, QPointF(0, 0));
}

void IDSheetPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging < 0)
        return;
    const QRectF sheet = sheetRect();
    // Measured from the press, not from the previous move: on a sheet 400 pixels wide, 40 pixels
    // to the right give 0.1, and staying there gives 0.1 again. Receivers must add it to the
    // position the card had at the press.
    const QPointF moved = event->position() - m_pressPosition;
    emit cardDragged(m_dragging, QPointF(moved.x() / sheet.width(), moved.y() / sheet.height()));
}

void IDSheetPreview::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging < 0)
        return;
    m_dragging = -1;
    emit dragEnded();
}

IDWatermarkPreview::IDWatermarkPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scan-id-watermark-preview"));
    setFixedSize(maximumWidth, 126);
}

void IDWatermarkPreview::setContent(const QImage &image, const QString &watermark, const IDWatermarkSettings &settings)
{
    m_image = image;
    m_watermark = watermark;
    m_settings = settings;
    // The floor of 1 avoids a division by zero: a null image counts as square and gives a 200 by
    // 200 widget.
    const double aspect = double(std::max(image.width(), 1)) / std::max(image.height(), 1);
    // At most 200 wide; a tall card is held to 200 tall.
    const int width = aspect >= 1 ? maximumWidth : std::max(1, int(std::lround(maximumWidth * aspect)));
    // A 600 × 300 image becomes 200 × 100 and a 300 × 600 image 100 × 200. The floor of 1 keeps
    // extreme strips visible.
    const int height = std::max(1, int(std::lround(width / aspect)));
    setFixedSize(width, height);
    update();
}

QSize IDWatermarkPreview::sizeHint() const
{
    return size();
}

void IDWatermarkPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF card = rect();
    painter.setClipRect(card);
    painter.drawImage(card, m_image);
    IDWatermark::draw(painter, card, m_watermark, m_settings);
    painter.setPen(QPen(frameColour(), 1));
    // Half a pixel inward centres the one pixel pen on the outermost pixels, inside the widget.
    painter.drawRect(card.adjusted(0.5, 0.5, -0.5, -0.5));
}

#include "moc_IDSheetPreview.cpp"
