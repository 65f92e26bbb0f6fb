/*
 * Turns a tool identifier into the widget that shows it and works out which identifiers its usage
 * is counted under. destination() takes its widget from content(), which refuses unsupported
 * identifiers, then tries the built-in screens, then the registry, and ends with a heading or a
 * notice, so a widget comes back in each case. The two analytics lookups ask the same catalogue
 * and registry in opposite order and can therefore differ for one identifier. Each registry read
 * here is preceded by AppTools::install().
 */
#include "app/ToolDestinationRouter.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "app/AppTools.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "features/home/ScreenHeader.h"
#include "features/settings/AppSettingsView.h"
#include "shared/AppTheme.h"
#include "shared/ToolRegistry.h"

namespace ToolDestinationRouter {

namespace {

// Records a tool-open event every time its screen is shown.
class OpenEventRecorder final : public QObject
{
public:
    OpenEventRecorder(QString toolID, QObject *parent)
        : QObject(parent)
        , m_toolID(std::move(toolID))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The parent is also the watched screen, so a show of another widget is not counted should
        // the filter be installed there.
        if (event->type() == QEvent::Show && watched == parent())
            UsageAnalyticsService::shared().record(UsageAnalyticsKind::toolOpen, m_toolID);
        // False lets the screen still receive its own show event.
        return false;
    }

private:
    QString m_toolID;
};

// The registered screen of a tool or alias; nullptr for the others.
QWidget *toolScreen(const QString &toolID, ProcessingHistoryStore &history, QWidget *parent)
{
    AppTools::install();
    const ToolDescriptor::ScreenFactory screen = ToolRegistry::shared().screen(toolID);
    // A tool without a factory and a factory that returns nullptr look the same to content(),
    // which then goes on to the heading.
    return screen ? screen(history, parent) : nullptr;
}

// The registered tool an identifier or alias names.
const ToolDescriptor *registered(const QString &toolID)
{
    AppTools::install();
    return ToolRegistry::shared().find(toolID);
}

QWidget *content(const QString &toolID, ProcessingHistoryStore *history, QWidget *parent)
{
    if (!isSupported(toolID))
        return new NoticeView(QStringLiteral("wrench.and.screwdriver"),
            AppLocalization::string(QStringLiteral("tool.unavailable-on-platform")), parent);
    // Settings and recent come before the history test, so they open without a store too.
    if (toolID == QLatin1String("settings"))
        return new AppSettingsView(parent);
    if (toolID == QLatin1String("recent"))
        return pendingScreen(AppLocalization::string(QStringLiteral("recent.title")), QString(),
            QStringLiteral("clock.arrow.circlepath"), AppTheme::iconGradient(QStringLiteral("recent"), {}), parent);
    // The factory takes the store by reference, so without one the registry is not asked for a
    // screen.
    if (history) {
        if (QWidget *screen = toolScreen(toolID, *history, parent))
            return screen;
    }
    if (const auto tool = ToolDefinition::lookup(toolID))
        return pendingScreen(tool->title(), tool->subtitle(), tool->systemImage,
            AppTheme::iconGradient(tool->id, tool->category), parent);
    // Supported without a screen of its own.
    return new NoticeView(QStringLiteral("wrench.and.screwdriver"),
        AppLocalization::string(QStringLiteral("common.coming-soon")), parent);
}

} // namespace

bool isSupported(const QString &toolID)
{
    if (toolID == QLatin1String("settings") || toolID == QLatin1String("recent"))
        return true;
    // The catalogue decides before the registry: a tool it marks unavailable is refused even when
    // a screen is registered.
    if (const auto tool = ToolDefinition::lookup(toolID))
        return tool->isAvailable;
    // An alias outside the catalogue.
    return registered(toolID) != nullptr;
}

std::optional<QString> analyticsToolID(const QString &toolID)
{
    if (const auto tool = ToolDefinition::lookup(toolID))
        return tool->id;
    if (const ToolDescriptor *tool = registered(toolID))
        return tool->id;
    return std::nullopt;
}

std::optional<QString> openEventToolID(const QString &toolID)
{
    // The registry goes first because its descriptor carries openEventID. With one set, opens
    // count under it while analyticsToolID() still gives the catalogue's identifier.
    if (const ToolDescriptor *tool = registered(toolID))
        return tool->openEventID.isEmpty() ? tool->id : tool->openEventID;
    if (const auto tool = ToolDefinition::lookup(toolID))
        return tool->id;
    return std::nullopt;
}

QWidget *destination(const QString &toolID, ProcessingHistoryStore *history, QWidget *parent)
{
    QWidget *screen = content(toolID, history, parent);
    screen->setObjectName(QStringLiteral("tool-screen"));
    const auto usageID = analyticsToolID(toolID);
    // An invalid QVariant leaves the property unset, so readers can tell "no identifier" from an
    // empty one.
    screen->setProperty("analyticsToolID", usageID ? QVariant(*usageID) : QVariant());
    // Parented to the screen, the recorder is deleted with it; installed before the return, it
    // catches the first show.
    if (const auto openID = openEventToolID(toolID))
        screen->installEventFilter(new OpenEventRecorder(*openID, screen));
    return screen;
}

} // namespace ToolDestinationRouter
