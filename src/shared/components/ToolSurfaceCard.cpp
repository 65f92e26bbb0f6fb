/*
 * Paints a raised surface and insets its content layout by the same shadow margins, so the two
 * stay aligned.
 */
#include "shared/components/ToolSurfaceCard.h"

#include <QPainter>
#include <QVBoxLayout>

#include "shared/components/ToolSurfaceStyle.h"

ToolSurfaceCard::ToolSurfaceCard(const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("tool-surface-card"));
    m_layout->setSpacing(12);
    setContentPadding(ToolSurfaceStyle::contentPadding);
}

void ToolSurfaceCard::setContentPadding(int padding)
{
    // With shadow margins of 0, 0, 0 and 8, a padding of 16 gives 16 on three sides and 24 below,
    // where 8 lie outside the painted surface.
    const QMargins shadow = ToolSurfaceStyle::shadowMargins();
    m_layout->setContentsMargins(
        shadow.left() + padding, shadow.top() + padding, shadow.right() + padding, shadow.bottom() + padding);
}

void ToolSurfaceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ToolSurfaceStyle::paint(painter, QRectF(rect()).marginsRemoved(ToolSurfaceStyle::shadowMargins()));
}

#include "moc_ToolSurfaceCard.cpp"
