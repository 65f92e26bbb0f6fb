#include "platform/ui/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <QThreadPool>

#include <memory>

#include "platform/threading/BackgroundCall.h"

namespace FontConfiguration {

std::shared_future<void> loadInBackground()
{
    // Fontconfig keeps one configuration per process; Qt's font database then finds it ready.
    auto loaded = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = loaded->get_future().share();
    // A pool of its own: the start-up workers that wait for it run on the shared pools. Its
    // thread is joined at exit, never left running.
    static QThreadPool reader;
    reader.setMaxThreadCount(1);
    BackgroundCall::detach(
        [loaded] {
            FcInit();
            loaded->set_value();
        },
        &reader);
    return future;
}

} // namespace FontConfiguration
