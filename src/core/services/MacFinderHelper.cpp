/*
 * Queues the reveal on the application object, so it runs in that object's thread with its own
 * copy of the path.
 */
#include "core/services/MacFinderHelper.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/desktop/DesktopReveal.h"

namespace MacFinderHelper {

void revealInFinder(const QString &path)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [path] { DesktopReveal::reveal(path); });
}

} // namespace MacFinderHelper
