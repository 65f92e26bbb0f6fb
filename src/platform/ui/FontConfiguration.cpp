#include "platform/ui/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <thread>

namespace FontConfiguration {

std::shared_future<void> loadInBackground()
{
    // Fontconfig keeps one configuration per process; Qt's font database then finds it ready.
    auto loaded = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = loaded->get_future().share();
    // A thread of its own: the start-up workers that wait for it run on the pools.
    std::thread([loaded] {
        FcInit();
        loaded->set_value();
    }).detach();
    return future;
}

} // namespace FontConfiguration
