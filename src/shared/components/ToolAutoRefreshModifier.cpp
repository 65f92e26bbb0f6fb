#include "shared/components/ToolAutoRefreshModifier.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace ToolAutoRefreshModifier {

ToolAutoRefresh *apply(
    QWidget *content, bool allowsPullToRefresh, bool refreshesOnForeground, ToolAutoRefresh::Action action)
{
    auto *refresh = new ToolAutoRefresh(allowsPullToRefresh, refreshesOnForeground, std::move(action), content);
    // The refresh key is always bound, as the pull gesture always is; the run decides.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F5), content);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, refresh, &ToolAutoRefresh::pullToRefresh);
    QObject::connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, refresh, &ToolAutoRefresh::applicationStateChanged);
    return refresh;
}

} // namespace ToolAutoRefreshModifier
