#include "platform/ui/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include <QThreadPool>

namespace FontConfiguration {

std::shared_future<void> loadInBackground()
{
    // Fontconfig keeps one configuration per process; Qt's font database then finds it ready.
    auto loaded = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = loaded->get_future().share();
    QThreadPool::globalInstance()->start([loaded] {
        FcInit();
        loaded->set_value();
    });
    return future;
}

} // namespace FontConfiguration
