#include "shared/components/DocumentImportActionLabel.h"

#include <algorithm>

#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"

namespace {

constexpr int glyph = 18;
constexpr int gap = 8;
constexpr int verticalPadding = 16;
constexpr qreal cornerRadius = 16;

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
    const QFontMetrics metrics(font());
    return { glyph + gap + metrics.horizontalAdvance(m_title) + 32,
        std::max(glyph, metrics.height()) + 2 * verticalPadding };
}

QSize DocumentImportActionLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return { glyph + 32, std::max(glyph, metrics.height()) + 2 * verticalPadding };
}

void DocumentImportActionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DocumentImportActionButton::blue());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    const QFontMetrics metrics(font());
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, std::max(0, width() - 32 - glyph - gap));
    const qreal left = (width() - (glyph + gap + metrics.horizontalAdvance(title))) / 2.0;
    painter.drawPixmap(QPointF(left, (height() - glyph) / 2.0),
        SystemSymbols::tinted(m_systemImage, glyph, Qt::white, devicePixelRatioF()));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(QRectF(left + glyph + gap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}
