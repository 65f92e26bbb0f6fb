/*
 * Draws a round icon button that is disabled and faded during a reload. The owner reports the
 * reload through setRefreshing; a click runs the action but does not change that state itself.
 */
#include "shared/components/ToolRefreshButton.h"

#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"

ToolRefreshButton::ToolRefreshButton(
    const QColor &tint, const QString &accessibilityKey, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    setFixedSize(36, 36);
    setAccessibleName(AppLocalization::string(accessibilityKey));
    setToolTip(accessibleName());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void ToolRefreshButton::setRefreshing(bool refreshing)
{
    m_isRefreshing = refreshing;
    setEnabled(!refreshing);
    update();
}

void ToolRefreshButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    QColor backing = m_tint;
    backing.setAlphaF(0.12f);
    painter.setPen(hasFocus() ? QPen(m_tint, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(backing);
    // The inset of 1 leaves room for the focus ring, whose 1.5 wide pen reaches 0.75 beyond the
    // ellipse's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    constexpr int glyph = 17;
    // Dividing by 2.0 centres the glyph exactly: (36 - 17) / 2.0 is 9.5, where whole numbers would
    // give 9.
    painter.drawPixmap(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0),
        SystemSymbols::tinted(QStringLiteral("arrow.clockwise"), glyph, m_tint, devicePixelRatioF()));
}

#include "moc_ToolRefreshButton.cpp"
