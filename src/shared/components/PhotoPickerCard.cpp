/*
 * Paints a whole button by hand: a tinted rounded card with a photo symbol, one or two lines of
 * text and a chevron, surrounded by room for its shadow. The size hints and the painting share the
 * same constants, so a change to the arrangement has to be made in both. Texts pass through
 * localization before they are stored, and a changed text updates the accessible information, the
 * layout and the picture together.
 */
#include "shared/components/PhotoPickerCard.h"

#include <algorithm>

#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ElidedToolTip.h"
#include "shared/components/SoftShadow.h"

namespace {

// Room kept around the card for its tinted shadow.
constexpr QMargins shadowRoom(8, 4, 8, 14);
constexpr int pickerHorizontalPadding = 18;
constexpr int pickerVerticalPadding = 14;
constexpr int symbolBox = 30;
constexpr int chevron = 14;
constexpr int spacing = 14;
// Applies to the card alone; the shadow room is added on top of it.
constexpr int minimumCardHeight = 62;
constexpr qreal pickerCornerRadius = 20;

} // namespace

PhotoPickerCard::PhotoPickerCard(const QString &title, const QString &subtitle, const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(AppLocalization::string(title))
    , m_subtitle(AppLocalization::string(subtitle))
    , m_tint(tint)
{
    setObjectName(QStringLiteral("media-picker-action"));
    setAccessibleName(m_title);
    setAccessibleDescription(m_subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The card stretches sideways, while its height stays at what sizeHint asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PhotoPickerCard::setTitle(const QString &title)
{
    // The resolved text is what gets compared, so two keys with the same wording cause no new
    // layout or repaint.
    const QString text = AppLocalization::string(title);
    if (text == m_title)
        return;
    m_title = text;
    setAccessibleName(m_title);
    // The text's width is part of sizeHint, so the layout has to ask again; update() alone would
    // only repaint at the old size.
    updateGeometry();
    update();
}

void PhotoPickerCard::setSubtitle(const QString &subtitle)
{
    const QString text = AppLocalization::string(subtitle);
    if (text == m_subtitle)
        return;
    m_subtitle = text;
    setAccessibleDescription(m_subtitle);
    updateGeometry();
    update();
}

QSize PhotoPickerCard::sizeHint() const
{
    // The same fonts as in paintEvent, or the measured room would not fit the drawn text. A text
    // 120 wide and 30 high gives a width of 36 + 30 + 14 + 120 + 14 + 14 = 228 and a height of 30
    // + 28 = 58, raised to 62. The shadow room then makes it 244 by 80. The subtitle's line is
    // counted even when it is empty.
    const QFontMetrics title(ComponentFont::headline());
    const QFontMetrics subtitle(ComponentFont::footnote());
    const int textWidth = std::max(title.horizontalAdvance(m_title), subtitle.horizontalAdvance(m_subtitle));
    const int textHeight = title.height() + 4 + subtitle.height();
    const int height = std::max(minimumCardHeight, std::max(symbolBox, textHeight) + 2 * pickerVerticalPadding);
    const int width = 2 * pickerHorizontalPadding + symbolBox + spacing + textWidth + spacing + chevron;
    return QSize(width, height).grownBy(shadowRoom);
}

QSize PhotoPickerCard::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // Leaves out the text's width altogether, since the text can be elided, but keeps the full
    // height.
    return {2 * pickerHorizontalPadding + symbolBox + 2 * spacing + chevron + shadowRoom.left() + shadowRoom.right(),
        hint.height()};
}

QRectF PhotoPickerCard::cardRect() const
{
    // Undoes the growth made in sizeHint, so the shadow has space inside the widget, where
    // painting is not clipped.
    return QRectF(rect()).marginsRemoved(QMarginsF(shadowRoom));
}

void PhotoPickerCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it fades the shadow, card, symbols and text alike.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF card = cardRect();
    QColor shadow = m_tint;
    shadow.setAlphaF(0.22f);
    // Drawn before the card, which then covers its middle.
    SoftShadow::paint(painter, card, pickerCornerRadius, shadow, 10, QPointF(0, 5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? m_tint.darker(110) : m_tint);
    painter.drawRoundedRect(card, pickerCornerRadius, pickerCornerRadius);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 210), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring lies 3 inside the card's edge, and its radius shrinks by the same 3 so that its
        // corners run parallel to the card's.
        painter.drawRoundedRect(card.adjusted(3, 3, -3, -3), pickerCornerRadius - 3, pickerCornerRadius - 3);
    }

    const QRectF content = card.adjusted(
        pickerHorizontalPadding, pickerVerticalPadding, -pickerHorizontalPadding, -pickerVerticalPadding);
    const qreal ratio = devicePixelRatioF();
    constexpr int glyph = 24;
    // The 24-wide glyph is centred in the 30-wide box that the text offset reckons with, which
    // leaves 3 on either side.
    painter.drawPixmap(QPointF(content.left() + (symbolBox - glyph) / 2.0, content.center().y() - glyph / 2.0),
        SystemSymbols::tinted(QStringLiteral("photo.on.rectangle.angled"), glyph, Qt::white, ratio));
    QColor chevronColor(Qt::white);
    chevronColor.setAlphaF(0.92f);
    painter.drawPixmap(QPointF(content.right() - chevron, content.center().y() - chevron / 2.0),
        SystemSymbols::tinted(QStringLiteral("chevron.right"), chevron, chevronColor, ratio));

    const qreal textLeft = content.left() + symbolBox + spacing;
    // What remains between symbol and chevron; held at 0 because a very narrow widget would make
    // it negative.
    const qreal textWidth = std::max<qreal>(0, content.right() - chevron - spacing - textLeft);
    const QFont titleFont = ComponentFont::headline();
    const QFont subtitleFont = ComponentFont::footnote();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const bool hasSubtitle = !m_subtitle.isEmpty();
    // Without a subtitle the title is centred alone. With lines of 20 and 16 the block is 40 high
    // and starts 20 above the centre. The gap of 4 must match the one in sizeHint and the step
    // down to the subtitle below.
    const qreal textHeight = titleMetrics.height() + (hasSubtitle ? 4 + subtitleMetrics.height() : 0);
    qreal y = content.center().y() - textHeight / 2;
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, int(textWidth));
    // Done while painting because the shortened title is worked out here, from the current width.
    // It covers the title only; a shortened subtitle sets no tooltip.
    setElidedToolTip(*this, title, m_title);
    painter.drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (hasSubtitle) {
        y += titleMetrics.height() + 4;
        QColor subtitleColor(Qt::white);
        subtitleColor.setAlphaF(0.82f);
        painter.setPen(subtitleColor);
        painter.setFont(subtitleFont);
        painter.drawText(QRectF(textLeft, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, int(textWidth)));
    }
}

#include "moc_PhotoPickerCard.cpp"
