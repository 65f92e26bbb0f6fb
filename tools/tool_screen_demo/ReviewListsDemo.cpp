/*
 * Opens review screens over the photo library and brings them to a state worth looking at. Every
 * opener posts the tool's ID and returns 0 at once, and a 100 ms poll owned by the window does the
 * rest. Screens that need a scan go through two phases, start and wait, told apart by a
 * "demoStarted" property on the view. The poll stops before the final selection, so the selection
 * is made once and the user can change it afterwards.
 */
#include "ReviewListsDemo.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "features/organization/photoreview/HighResolutionPhotoView.h"
#include "features/organization/photoreview/ScreenshotReviewView.h"
#include "features/organization/photoreview/SimilarPhotoReviewView.h"
#include "platform/settings/NotificationCenter.h"

int openBurstReviewDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool rapid = arguments.contains(QStringLiteral("rapid"));
    const bool select = arguments.contains(QStringLiteral("select"));
    NotificationCenter::defaultCenter().post(
        NotificationCenter::openTool, QString::fromLatin1(BurstPhotoReviewView::toolID));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, rapid, select] {
        auto *view = window.findChild<BurstPhotoReviewView *>();
        if (!view || !view->isVisible())
            return;
        BurstReviewController &controller = view->controller();
        // The property guards the start: without it each tick would call scan again.
        if (!view->property("demoStarted").toBool()) {
            view->setProperty("demoStarted", true);
            // The mode is set ahead of the scan so that the scan runs in it.
            if (rapid)
                view->setDiscoveryMode(BurstDiscoveryMode::includingRapidShots);
            controller.scan();
            return;
        }
        // Checked on ticks after the one that started the scan, so no task here means that the
        // scan has ended.
        if (controller.hasScanTask())
            return;
        poll->stop();
        // Index 0 is the first group, which exists just when the scan found something.
        if (select && !controller.items().empty())
            view->selectRestOrReset(0);
    });
    poll->start();
    return 0;
}

// Needs one stage more than the other openers, because the scene is reached through the overview.
// While no scene view exists, ticks look for the link and click it; once it exists, they start the
// scan and wait for it.
int openSceneReviewDemo(QMainWindow &window, const QStringList &)
{
    NotificationCenter::defaultCenter().post(
        NotificationCenter::openTool, QString::fromLatin1(PhotoLibraryOverviewView::toolID));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
        auto *scene = window.findChild<AlbumSceneCleanupView *>();
        if (!scene) {
            // The overview's entry of the short videos, as a click would open it.
            auto *overview = window.findChild<PhotoLibraryOverviewView *>();
            // The link is looked up inside the short-video entry, since its own name doesn't say
            // which scene it opens. Either part may still be missing on early ticks.
            QWidget *entry = overview ? overview->findChild<QWidget *>(QStringLiteral("scene-shortVideos")) : nullptr;
            if (auto *link = entry ? entry->findChild<QPushButton *>(QStringLiteral("scene-link")) : nullptr;
                link && link->isVisible())
                link->click();
            return;
        }
        // The scene can exist before it is shown, and the scan waits until it is.
        if (!scene->isVisible())
            return;
        SceneReviewController &controller = scene->controller();
        if (!scene->property("demoStarted").toBool()) {
            scene->setProperty("demoStarted", true);
            controller.scan();
            return;
        }
        if (controller.hasScanTask())
            return;
        poll->stop();
        // Calling front on an empty list is undefined, so a scan without results leaves nothing
        // selected.
        if (!controller.items().empty())
            controller.toggle(controller.items().front().id);
    });
    poll->start();
    return 0;
}

// Differs from the burst opener in that an earlier scan may be picked up again, so it first lets
// the view finish restoring.
int openSimilarReviewDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool select = arguments.contains(QStringLiteral("select"));
    NotificationCenter::defaultCenter().post(
        NotificationCenter::openTool, QString::fromLatin1(SimilarPhotoReviewView::toolID));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, select] {
        auto *view = window.findChild<SimilarPhotoReviewView *>();
        if (!view || !view->isVisible())
            return;
        SimilarReviewController &controller = view->controller();
        if (!view->property("demoStarted").toBool()) {
            // Returns before the mark is set, so the next tick tries again once the restore is
            // over.
            if (controller.isRestoringScan())
                return;
            view->setProperty("demoStarted", true);
            controller.startOrResume();
            return;
        }
        if (controller.hasScanTask())
            return;
        poll->stop();
        if (!select)
            return;
        // Covers groups 0 and 1 when there are two or more, group 0 when there is one, and none
        // for an empty result.
        for (int group = 0; group < std::min<int>(2, int(controller.items().size())); ++group)
            view->keepFirstOrReset(group);
    });
    poll->start();
    return 0;
}

// Starts no scan itself: it waits for the loading and measuring that the screen does, and so needs
// no start mark.
int openHighResolutionDemo(QMainWindow &window, const QStringList &)
{
    NotificationCenter::defaultCenter().post(
        NotificationCenter::openTool, QString::fromLatin1(HighResolutionPhotoView::toolID));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
        auto *view = window.findChild<HighResolutionPhotoView *>();
        if (!view || !view->isVisible())
            return;
        HighResolutionPhotoModel &model = view->model();
        // Sizes must be measured first, or the sort by file size would rank photos on incomplete
        // values.
        if (!model.hasLoadedLibrary() || model.isLoadingLibrary() || model.isMeasuringSize())
            return;
        poll->stop();
        model.setSortMode(HighResolutionPhotoSortMode::fileSize);
        // Taken after the sort mode is set, so the first two entries are those at the top of the
        // sorted list.
        const auto shown = model.displayedPhotos();
        for (std::size_t i = 0; i < std::min<std::size_t>(2, shown.size()); ++i)
            model.toggle(shown[i].id);
    });
    poll->start();
    return 0;
}

// Waits for candidates rather than for a scan. In a library without screenshots the poll goes on
// and no month is marked.
int openScreenshotReviewDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool list = arguments.contains(QStringLiteral("list"));
    NotificationCenter::defaultCenter().post(
        NotificationCenter::openTool, QString::fromLatin1(ScreenshotReviewView::toolID));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, list] {
        auto *view = window.findChild<ScreenshotReviewView *>();
        if (!view || !view->isVisible() || view->model().isLoadingLibrary() || view->model().candidates().empty())
            return;
        poll->stop();
        // The call flips between grid and list, so it relies on the screen opening in the grid.
        if (list)
            view->toggleGridView();
        view->selectOrResetMonth(0);
    });
    poll->start();
    return 0;
}
