/*
 * Paints a button by hand from its tint, its title and the hover, pressed, focus and enabled
 * states. The size hints and the painting share labelWidth() and the padding constants, so a
 * button given its hinted width shows its title uncut. When there is less room, paintEvent() first
 * asks titleFont() for a smaller font and then cuts the text. Setters that can change the size
 * call updateGeometry(); those that change only the look call update().
 */
#include "shared/components/ResultActionButton.h"

#include <QEnterEvent>
#include <QPainter>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ElidedToolTip.h"

namespace {

constexpr int resultGlyph = 15;
constexpr int resultGap = 6;
constexpr int resultHorizontalPadding = 10;
constexpr qreal resultCornerRadius = 8;
constexpr qreal smallestScale = 0.85;

} // namespace

ResultActionButton::ResultActionButton(
    const QString &systemImage, const QString &title, const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_title(AppLocalization::string(title))
    , m_tint(tint)
{
    setAccessibleName(m_title);
    setToolTip(m_title);
    setFont(ComponentFont::subheadline(QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The fixed vertical policy makes the height come from sizeHint(), while the width grows with
    // the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ResultActionButton::setProminent(bool prominent)
{
    m_prominent = prominent;
    update();
}

void ResultActionButton::setShrinksTitle(bool shrinks)
{
    m_shrinks = shrinks;
    update();
}

// This hides the QWidget method of the same name, which is not virtual. The value here only feeds
// the two size hints, so the layout has to be told that they changed.
void ResultActionButton::setMinimumHeight(int height)
{
    m_minimumHeight = height;
    updateGeometry();
}

void ResultActionButton::setTitleText(const QString &title)
{
    m_title = AppLocalization::string(title);
    setAccessibleName(m_title);
    setToolTip(m_title);
    updateGeometry();
    update();
}

// The width covers symbol, gap and title, so it is to be compared with the room for the whole
// label, not for the text alone.
int ResultActionButton::labelWidth(const QFont &font) const
{
    return resultGlyph + resultGap + QFontMetrics(font).horizontalAdvance(m_title);
}

QFont ResultActionButton::titleFont(int width) const
{
    QFont chosen = font();
    if (!m_shrinks || labelWidth(chosen) <= width)
        return chosen;
    // pointSizeF() is negative for a font set in pixels, so the scaling then works on the pixel
    // size.
    const qreal base = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize();
    // Tries 95, 90 and 85 percent of the original size: 20 points become 19, 18, then 17. The
    // small tolerance keeps rounding errors from skipping the last step. If 85 percent is still
    // too wide, that font is returned and the caller cuts the text.
    for (qreal scale = 0.95; scale >= smallestScale - 0.001; scale -= 0.05) {
        if (chosen.pointSizeF() > 0)
            chosen.setPointSizeF(base * scale);
        else
            chosen.setPixelSize(std::max(1, qRound(base * scale)));
        if (labelWidth(chosen) <= width)
            break;
    }
    return chosen;
}

QSize ResultActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {labelWidth(font()) + 2 * resultHorizontalPadding, std::max(m_minimumHeight, metrics.height() + 12)};
}

QSize ResultActionButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The title may be cut away completely, so the narrowest width is the symbol and both
    // paddings: 15 + 20 = 35 pixels.
    return {resultGlyph + 2 * resultHorizontalPadding, std::max(m_minimumHeight, metrics.height() + 12)};
}

void ResultActionButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ResultActionButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ResultActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);

    QColor fill = m_tint;
    QColor ink = m_tint;
    // A prominent button shows its state by shading the solid tint, the others by the opacity of a
    // pale one. Pressed is tested before hovered, since a pressed button is usually hovered too.
    if (m_prominent) {
        ink = Qt::white;
        if (isDown())
            fill = fill.darker(115);
        else if (m_hovered)
            fill = fill.lighter(108);
    } else {
        fill.setAlphaF(isDown() ? 0.24f : (m_hovered ? 0.18f : 0.12f));
        ink = ink.darker(112);
    }
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bar, resultCornerRadius, resultCornerRadius);
    if (hasFocus()) {
        QColor ring = m_tint;
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bar.adjusted(1, 1, -1, -1), resultCornerRadius - 1, resultCornerRadius - 1);
    }

    const int room = width() - 2 * resultHorizontalPadding;
    const QFont drawn = titleFont(room);
    const QFontMetrics metrics(drawn);
    // At a width of 120 the label has 100 pixels and the title 79. The lower limit of zero covers
    // buttons narrower than symbol and paddings.
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, std::max(0, room - resultGlyph - resultGap));
    setElidedToolTip(*this, title, m_title);
    const int content = resultGlyph + resultGap + metrics.horizontalAdvance(title);
    // Centres symbol and title as one block: with a 40 pixel title in 120 pixels, (120 - 61) / 2
    // puts it at 29. It never starts inside the left padding.
    const int left = std::max(resultHorizontalPadding, (width() - content) / 2);
    const int middle = height() / 2;
    painter.drawPixmap(QPoint(left, middle - resultGlyph / 2),
        SystemSymbols::tinted(m_systemImage, resultGlyph, ink, devicePixelRatioF()));
    painter.setFont(drawn);
    painter.setPen(ink);
    const QRect textRect(left + resultGlyph + resultGap, 0, width() - left - resultGlyph - resultGap, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

#include "moc_ResultActionButton.cpp"
