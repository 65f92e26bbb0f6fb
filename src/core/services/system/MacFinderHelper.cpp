/*
 * Puts a reveal request on the event loop and turns a failed reveal into a notification that
 * carries the folder.
 */
#include "core/services/system/MacFinderHelper.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/desktop/DesktopReveal.h"
#include "platform/settings/NotificationCenter.h"

namespace MacFinderHelper {

void revealInFinder(const QString &path)
{
    // The path is captured by value, because the caller's string may be gone when the timer fires.
    QTimer::singleShot(0, QCoreApplication::instance(), [path] {
        DesktopReveal::reveal(path, [](const QString &folder) {
            NotificationCenter::defaultCenter().post(DesktopReveal::revealFailedNotification, folder);
        });
    });
}

} // namespace MacFinderHelper
