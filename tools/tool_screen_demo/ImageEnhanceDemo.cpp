/*
 * Opens the photo adjustment screen and walks it through a small state machine on a 150 ms timer.
 * The photo is queued as the picker's answer beforehand, so clicking the picker button needs no
 * user. Each tick either finds the screen not ready and returns, or performs one step and leaves
 * the next to a later tick.
 */
#include "ImageEnhanceDemo.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include <memory>

#include "features/enhancement/imageenhance/EnhancementPreviewSection.h"
#include "features/enhancement/imageenhance/ImageEnhancementView.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/ui/PhotoPickerDialog.h"

int openImageEnhanceDemo(QMainWindow &window, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return 2;
    // Must be queued before the timer clicks the picker. The path is made absolute, so it no
    // longer depends on the working directory.
    PhotoPickerDialog::queueAnswer({QFileInfo(arguments.first()).absoluteFilePath()});
    const bool compare = arguments.contains(QStringLiteral("compare"));
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, ImageEnhancementView::toolID);

    auto *timer = new QTimer(&window);
    timer->setInterval(150);
    // Shared because the callback needs a counter that outlives this function, which returns
    // before the first tick.
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, step, compare] {
        auto *screen = window.findChild<ImageEnhancementView *>();
        if (!screen || !screen->isVisible())
            return;
        ImageEnhancementViewModel &model = screen->model();
        if (*step == 0) {
            // The step advances when the button was found and clicked; until then the next tick
            // looks again.
            if (auto *picker = screen->findChild<QAbstractButton *>(QStringLiteral("media-picker-action"))) {
                picker->click();
                ++*step;
            }
            return;
        }
        if (model.inputURL().isEmpty() || model.pendingInputLoads() > 0)
            return;
        if (*step == 1) {
            if (auto *film = screen->findChild<QAbstractButton *>(QStringLiteral("enhancement-preset-")
                    + ImageEnhancementPresets::rawValue(ImageEnhancementPreset::film)))
                film->click();
            screen->selectTab(EnhancementControlTab::light);
            ++*step;
            return;
        }
        // The film look changes the picture, so the comparison waits for the preview to catch up.
        if (model.isPreviewPending())
            return;
        if (compare) {
            EnhancementPreviewControl &control = screen->previewSection()->control();
            control.doubleTapped();
            // One instant serves as both start and end of the press, which makes it a tap of zero
            // length rather than a hold.
            const auto now = EnhancementPreviewControl::Clock::now();
            control.badgeChanged(now);
            control.badgeEnded(now);
        }
        timer->stop();
    });
    timer->start();
    return 0;
}
