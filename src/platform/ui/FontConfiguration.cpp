#include "platform/ui/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <QThreadPool>

namespace FontConfiguration {

void loadInBackground()
{
    // Fontconfig keeps one configuration per process and builds it once, safely across
    // threads; Qt's font database then finds it ready.
    QThreadPool::globalInstance()->start([] { FcInit(); });
}

} // namespace FontConfiguration
