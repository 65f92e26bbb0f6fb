#include "app/OpenURLHandler.h"

#include <QUrlQuery>

#include "core/config/AppSite.h"
#include "core/models/ToolDefinition.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/OpenedFileRouting.h"
#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "platform/settings/NotificationCenter.h"

OpenURLHandler::OpenURLHandler(RequestTermination requestTermination)
    : m_requestTermination(std::move(requestTermination))
{ }

bool OpenURLHandler::isQuitURL(const QUrl &url)
{
    return url.scheme() == QLatin1String("quorbex") && url.host() == QLatin1String("quit") && url.path().isEmpty()
        && !url.hasQuery();
}

void OpenURLHandler::handle(const QUrl &url) const
{
    if (isQuitURL(url)) {
        if (m_requestTermination)
            m_requestTermination();
        return;
    }
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        const OpenedFileRouting::Route route = OpenedFileRouting::route(path);
        if (route.toVideoBatch)
            MacVideoTaskModel::shared().enqueue({path});
        else
            MacFileImportInbox::shared().enqueue({path}, route.toolID);
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, route.toolID);
        return;
    }
    const auto toolID = CrossPlatformToolLink::toolID(url);
    if (!toolID)
        return;
    const auto tool = ToolDefinition::lookup(*toolID);
    if (!tool || !tool->isAvailable)
        return;
    // The identifier as the link gave it, aliases included.
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, *toolID);
}
