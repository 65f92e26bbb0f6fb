/*
 * Paints a sidebar row by hand from a few stored values. The setters and the hover events change
 * one value and ask for a repaint, and paintEvent reads them all. Painting runs from the outside
 * in: background, focus ring, icon tile, then the capsule at the right edge, and last the title in
 * the width that is left. A click or a key press goes through QAbstractButton, so the owner
 * listens to its usual signals.
 */
#include "features/home/MacSidebarItemButton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ElidedToolTip.h"

MacSidebarItemButton::MacSidebarItemButton(
    const QString &title, const QString &systemImage, const QLinearGradient &gradient, QWidget *parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_gradient(gradient)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MacSidebarItemButton::setCount(std::optional<int> count)
{
    if (count == m_count)
        return;
    m_count = count;
    update();
}

void MacSidebarItemButton::setBadgeText(std::optional<QString> text)
{
    // Unlike the other setters, this one repaints even when the text is the same.
    m_badgeText = std::move(text);
    update();
}

void MacSidebarItemButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize MacSidebarItemButton::sizeHint() const
{
    // The 22-point tile or the font, whichever is taller, plus the 5 points above and below that
    // paintEvent takes off. A font 16 high gives 32, one 30 high gives 40.
    const int height = std::max(22, fontMetrics().height()) + 10;
    return {200, height};
}

void MacSidebarItemButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter open the row as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The keypad modifier is masked out of the test, so Enter on the number pad counts, while
        // Shift+Return goes on to the base class.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MacSidebarItemButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MacSidebarItemButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MacSidebarItemButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::teal());
        painter.drawRoundedRect(bounds, 7, 7);
    } else if (m_hovered) {
        QColor hover = AppTheme::ink();
        hover.setAlphaF(0.06f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(bounds, 7, 7);
    }
    // The ring has the same teal as the selected fill and would not show on it. The inset of 1
    // keeps the 1.5-wide stroke inside the widget, which would otherwise clip it.
    if (hasFocus() && !m_selected) {
        painter.setPen(QPen(AppTheme::teal(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 7, 7);
    }

    const QRectF content = bounds.adjusted(8, 5, -8, -5);
    const QRectF tile(content.left(), content.center().y() - 11, 22, 22);
    QColor shadow(0, 0, 0, 31);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(tile.translated(0, 1), 6, 6);
    painter.setBrush(m_gradient);
    painter.drawRoundedRect(tile, 6, 6);
    const QPixmap glyph = SystemSymbols::tinted(m_systemImage, 13, Qt::white, devicePixelRatioF());
    painter.drawPixmap(QPointF(tile.center().x() - 6.5, tile.center().y() - 6.5), glyph);

    // Set before the capsule is drawn, because the title is measured with the painter's font
    // further down.
    QFont titleFont = font();
    titleFont.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(titleFont);

    // The right edge still free for the title. Each capsule moves it left by its own width and a
    // gap of 6. In a row 200 wide it starts at 192; a text 8 wide makes a capsule of 20, so the
    // edge moves to 166 and the title, which starts at 40, gets 126.
    qreal right = content.right();
    const auto drawCapsule = [&](const QString &text, const QBrush &fill, const QColor &ink, bool heavy) {
        QFont small = font();
        small.setPointSizeF(font().pointSizeF() * 0.82);
        small.setWeight(heavy ? QFont::Black : QFont::Medium);
        const QFontMetricsF metrics(small);
        const qreal width = metrics.horizontalAdvance(text) + 12;
        const qreal height = metrics.height() + 3;
        const QRectF capsule(right - width, content.center().y() - height / 2, width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, height / 2, height / 2);
        painter.setFont(small);
        painter.setPen(ink);
        painter.drawText(capsule, Qt::AlignCenter, text);
        // Without this the title would be measured and drawn in the small capsule font.
        painter.setFont(titleFont);
        right = capsule.left() - 6;
    };
    // A badge takes the place of the count. The test on the count is whether one is set, so zero
    // is drawn as "0".
    if (m_badgeText) {
        QLinearGradient badge(0, 0, 1, 0);
        // Maps 0 to 1 onto the capsule's own box, so the colours run from its left to its right
        // end whatever its width.
        badge.setCoordinateMode(QGradient::ObjectBoundingMode);
        badge.setColorAt(0, QColor(0xff, 0x3b, 0x30));
        badge.setColorAt(1, QColor(0xff, 0x95, 0x00));
        drawCapsule(*m_badgeText, badge, Qt::white, true);
    } else if (m_count) {
        QColor fill = m_selected ? QColor(255, 255, 255, 56) : AppTheme::ink();
        if (!m_selected)
            fill.setAlphaF(0.06f);
        QColor ink = m_selected ? QColor(255, 255, 255, 230) : AppTheme::mutedInk();
        drawCapsule(QString::number(*m_count), fill, ink, false);
    }

    const QRectF titleRect(tile.right() + 10, content.top(), right - tile.right() - 10, content.height());
    painter.setPen(m_selected ? QColor(Qt::white) : AppTheme::ink());
    const QString title = painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(titleRect.width()));
    // Done while painting, since the shortened title is known only once the capsule has taken its
    // share of the width.
    setElidedToolTip(*this, title, text());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, title);
}

#include "moc_MacSidebarItemButton.cpp"
