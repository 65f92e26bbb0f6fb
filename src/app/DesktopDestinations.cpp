#include "app/DesktopDestinations.h"

#include "features/home/MacHomeDashboardView.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/recent/RecentItemsView.h"
#include "features/settings/AppSettingsView.h"

namespace DesktopDestinations {

QWidget *screen(MacSidebarDestination::Kind kind, const MacDesktopRootView::DestinationLinks &links, QWidget *parent)
{
    using Kind = MacSidebarDestination::Kind;
    switch (kind) {
    case Kind::homeDashboard:
        // The system monitor opens as its destination from the home screen.
        return new MacHomeDashboardView(
            links.history,
            [links](const QString &toolID) {
                if (toolID == QLatin1String("mac-system-monitor"))
                    links.selectDestination(MacSidebarDestination::Kind::systemMonitor);
                else
                    links.openTool(toolID);
            },
            links.selectDestination, parent, MacSystemMonitorService::shared(), links.healthModel);
    case Kind::systemMonitor:
        return new MacSystemMonitorView(parent);
    case Kind::recent:
        if (!links.history)
            return nullptr;
        return new RecentItemsView(*links.history, links.toolScreen, parent);
    case Kind::settings:
        return new AppSettingsView(parent);
    case Kind::allTools:
    case Kind::category:
    case Kind::tasks:
        break;
    }
    return nullptr;
}

} // namespace DesktopDestinations
