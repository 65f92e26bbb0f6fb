/*
 * Paints a rounded blue bar with a white symbol and title centred as one group. It takes no mouse
 * input itself, so clicks reach the widget beneath it. The size hints and the painting share the
 * same constants and font, and a title too wide for the bar is elided.
 */
#include "shared/components/DocumentImportActionLabel.h"

#include <algorithm>

#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"

namespace {

constexpr int importLabelGlyph = 18;
constexpr int importLabelGap = 8;
constexpr int importLabelVerticalPadding = 16;
constexpr qreal importLabelCornerRadius = 16;

} // namespace

DocumentImportActionLabel::DocumentImportActionLabel(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
    , m_title(AppLocalization::string(title))
    , m_systemImage(systemImage)
{
    setObjectName(QStringLiteral("document-import-action"));
    setAccessibleName(m_title);
    setFont(ComponentFont::headline());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DocumentImportActionLabel::sizeHint() const
{
    // The 32 leaves 16 pixels at each side. A title 100 wide and 20 high gives 18 + 8 + 100 + 32 =
    // 158 by 20 + 2 * 16 = 52.
    const QFontMetrics metrics(font());
    return {importLabelGlyph + importLabelGap + metrics.horizontalAdvance(m_title) + 32,
        std::max(importLabelGlyph, metrics.height()) + 2 * importLabelVerticalPadding};
}

QSize DocumentImportActionLabel::minimumSizeHint() const
{
    // Leaves the title out, so a layout may narrow the label to 50 pixels; the height is the same
    // as in sizeHint().
    const QFontMetrics metrics(font());
    return {importLabelGlyph + 32, std::max(importLabelGlyph, metrics.height()) + 2 * importLabelVerticalPadding};
}

void DocumentImportActionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DocumentImportActionButton::blue());
    painter.drawRoundedRect(QRectF(rect()), importLabelCornerRadius, importLabelCornerRadius);
    const QFontMetrics metrics(font());
    // The clamp keeps the available width from going negative when the label is narrower than its
    // symbol and margins.
    const QString title
        = metrics.elidedText(m_title, Qt::ElideRight, std::max(0, width() - 32 - importLabelGlyph - importLabelGap));
    // Centres using the elided title's width: at width 200 with a 100-pixel title, left is (200 -
    // 126) / 2 = 37 and the text starts at 63.
    const qreal left = (width() - (importLabelGlyph + importLabelGap + metrics.horizontalAdvance(title))) / 2.0;
    painter.drawPixmap(QPointF(left, (height() - importLabelGlyph) / 2.0),
        SystemSymbols::tinted(m_systemImage, importLabelGlyph, Qt::white, devicePixelRatioF()));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(QRectF(left + importLabelGlyph + importLabelGap, 0, width(), height()),
        Qt::AlignLeft | Qt::AlignVCenter, title);
}

#include "moc_DocumentImportActionLabel.cpp"
