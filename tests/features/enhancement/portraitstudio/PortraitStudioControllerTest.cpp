/*
 * Checks the portrait studio's controller: loading, drafts, undo, previews, export, recipes and
 * batch runs. Most tests use a fake engine whose results follow from the photo's file name, and
 * hold its analysis and preview or export work in two queues until the test releases it, which
 * fixes the order of otherwise concurrent events. Batch photos go through the task model's own
 * processing on another thread, so that state is locked or atomic. The last two tests run the real
 * engine on drawn faces and wait for it instead.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioPreviewWorker.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/mactasks/MacPortraitTaskModel.h"
#include "support/ScreenFixture.h"
#include "support/SyntheticFace.h"

namespace {

using Controller = PortraitStudioController;

// Background work the test releases one piece at a time.
struct HeldWork
{
    // One dispatched piece: `job` does the work and `done` delivers the result. The guarded
    // pointer turns null when the context object is deleted, so a result for a dead object is
    // dropped.
    struct Entry
    {
        QPointer<QObject> context;
        std::function<void()> job;
        std::function<void()> done;
    };
    std::deque<Entry> entries;

    // The returned function captures this object, which therefore has to outlive whatever
    // dispatches through it.
    Controller::Dispatch dispatch()
    {
        return [this](QObject *context, std::function<void()> job, std::function<void()> done) {
            entries.push_back({context, std::move(job), std::move(done)});
        };
    }
    // Runs both halves on the calling thread. The queue must not be empty.
    void releaseFirst()
    {
        // Taken off the queue before it runs, because `job` or `done` may dispatch follow-up work
        // into the same queue.
        Entry entry = std::move(entries.front());
        entries.pop_front();
        entry.job();
        // The work itself runs even when its context is gone; only the delivery depends on it.
        if (entry.context)
            entry.done();
    }
};

// Builds a face whose eye points agree with its bounds, so that zoom and focus on the eyes can be
// predicted from the bounds alone.
PortraitStudioFace portraitStudioControllerFaceAt(int id, QRectF bounds, QSizeF reference)
{
    PortraitStudioFace face;
    face.id = id;
    face.normalizedBounds = bounds;
    // Eyes at 40 % of the face's height from its top; reference points have y upwards.
    const double eyeY = reference.height() * (1 - (bounds.top() + 0.4 * bounds.height()));
    // For bounds (0.1, 0.2, 0.3, 0.5) on a 200 x 100 reference the eyes are at x 38 and 62, both
    // at y 60 measured from the bottom. Their middle, x 50, is also the middle of the face.
    const double left = reference.width() * (bounds.left() + 0.3 * bounds.width());
    const double right = reference.width() * (bounds.left() + 0.7 * bounds.width());
    // Two points 4 units apart give each eye a width without moving its centre.
    face.geometry.leftEye = {QPointF(left - 2, eyeY), QPointF(left + 2, eyeY)};
    face.geometry.rightEye = {QPointF(right - 2, eyeY), QPointF(right + 2, eyeY)};
    return face;
}

// The controller holds on to the model, drafts, history and queues it is given, so several tests
// can replace it and look at what outlives it.
class PortraitStudioControllerTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        // The fake export and the batch write here, and a file cannot be opened in a missing
        // folder.
        QDir().mkpath(m_folder.filePath(QStringLiteral("out")));
        // The recipe path is not inside the test's own folder, so a list from an earlier run could
        // still be there.
        removeRecipeFile();
        m_controller = std::make_unique<Controller>(engine(),
            Controller::Runners {m_analysis.dispatch(), m_worker.dispatch()}, m_model, m_drafts, m_history.get());
    }
    // The order matters: a waiting batch photo is let go first, then the run is cancelled and
    // awaited, and only then does the controller go.
    void TearDown() override
    {
        m_holding = false;
        m_model.cancelRun();
        // Batch work uses members of this fixture, so it has to end before they are destroyed.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_model.isRunning(); }, 20000));
        m_controller.reset();
        removeRecipeFile();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    static void removeRecipeFile()
    {
        // One test puts a folder at the file's path, so both forms are cleared.
        QFile::remove(PortraitRecipeStore::filePath());
        QDir(PortraitRecipeStore::filePath()).removeRecursively();
    }

    // One batch photo: "none…" has no face; "hold…" waits for the run's cancellation while
    // `m_holding` is set. Each call is kept with the recipe it was given.
    MacPortraitTaskModel::Process batchProcess()
    {
        return [this](const QString &path, const MacPortraitTaskModel::Recipe &recipe, const CancellationToken &token,
                   const MacPortraitTaskModel::Progress &) {
            const QString name = QFileInfo(path).fileName();
            {
                // Calls arrive on a background thread while the test may be reading the list.
                const std::lock_guard lock(m_batchMutex);
                m_batchCalls.append({name, PortraitRecipeStore::decode(recipe)});
            }
            if (name.startsWith(QLatin1String("none")))
                throw ProcessingError::invalidOperation(QStringLiteral("no face"));
            // `m_holding` is looked at once, on entry. A photo already waiting leaves only by
            // cancellation or after the loop has run out.
            if (name.startsWith(QLatin1String("hold")) && m_holding) {
                // Tells the test that the photo has really started, so that its cancellation hits
                // a running photo and not a queued one.
                m_held = true;
                // At a millisecond or more a turn, this gives up after some twenty seconds instead
                // of hanging the suite.
                for (int i = 0; i < 20000 && !token.isCancelled(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                throw CancellationError();
            }
            const QString output = m_folder.filePath(QStringLiteral("out/batch-") + name);
            QFile file(output);
            file.open(QIODevice::WriteOnly);
            return output;
        };
    }

    bool batchEnds()
    {
        // Runs the event loop meanwhile and returns false if the run is still going after twenty
        // seconds.
        return QTest::qWaitFor([this] { return !m_model.isRunning(); }, 20000);
    }

    QList<std::pair<QString, PortraitRecipe>> batchCalls()
    {
        // Returns a copy made under the lock, so the caller can go through it while a run
        // continues.
        const std::lock_guard lock(m_batchMutex);
        return m_batchCalls;
    }

    // Photos are named for their face count ("two-a.jpg" has two faces, "none.jpg" none,
    // "text.jpg" is no image); a "+bg" in the name gives a foreground.
    Controller::Engine engine()
    {
        Controller::Engine made;
        made.analyze = [this](const QString &path) {
            const QString name = QFileInfo(path).fileName();
            if (name.startsWith(QLatin1String("text")))
                throw ProcessingError::unreadableFile(path);
            if (name.startsWith(QLatin1String("none")))
                throw ProcessingError::invalidOperation(
                    PortraitStudioText::text(QStringLiteral("portrait.error.noFace")));
            const int count = name.startsWith(QLatin1String("two")) ? 2 : 1;
            PortraitStudioAnalysis analysis;
            analysis.referenceSize = QSizeF(200, 100);
            analysis.referenceImage = QImage(200, 100, QImage::Format_RGBA8888_Premultiplied);
            analysis.referenceImage.fill(Qt::gray);
            // Faces start at x 0.1 and 0.6, so at the default width of 0.3 they do not overlap and
            // both stay inside the picture.
            for (int i = 0; i < count; ++i)
                analysis.faces.push_back(portraitStudioControllerFaceAt(
                    i, QRectF(0.1 + 0.5 * i, 0.2, m_faceWidth, 0.5), analysis.referenceSize));
            if (name.contains(QLatin1String("+bg")))
                analysis.foreground = ImageRecipe::constantMask(1);
            return analysis;
        };
        made.render = [this](const QString &, const PortraitStudioAnalysis &, const PortraitEditDocument &,
                          std::optional<int> maxDimension, const CancellationToken &) {
            // Noted before a possible failure, so failed renders count too. -1 stands for a render
            // without a size limit.
            m_renderSizes.append(maxDimension.value_or(-1));
            if (m_renderFails)
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            QImage image(8, 4, QImage::Format_RGBA8888_Premultiplied);
            image.fill(QColor::fromRgb(0, 0, 0));
            // Numbers the images by the length of the list, so clearing `m_renderSizes` starts the
            // numbering again at 1.
            image.setText(QStringLiteral("render"), QString::number(m_renderSizes.size()));
            return Controller::Previews {image, image};
        };
        made.exportPhoto = [this](const QString &, const PortraitStudioAnalysis &, const PortraitEditDocument &,
                               const CancellationToken &) {
            // A running number gives every export its own file, so a second one cannot overwrite
            // the first.
            const QString path = m_folder.filePath(QStringLiteral("out/portrait-%1.jpg").arg(++m_exports));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("jpeg");
            // Cancels at the awkward moment: the file is on disk, but its path has not been
            // returned yet.
            if (m_cancelAfterWrite)
                DesktopActivityRegistry::shared().cancelAll();
            return path;
        };
        return made;
    }

    // Writes the photos into a new folder each time, so the same name in two sessions makes two
    // different paths, while a repeated name in one session makes the same path twice.
    std::shared_ptr<DesktopImageImportSession> session(const QStringList &names)
    {
        const QString folder = m_folder.filePath(QStringLiteral("session-%1").arg(++m_sessions));
        QDir().mkpath(folder);
        QStringList urls;
        for (const QString &name : names) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("photo");
            urls.append(file.fileName());
        }
        return std::make_shared<DesktopImageImportSession>(folder, urls, 0, 0, false, 5 * names.size());
    }

    static void settle()
    {
        // Handling one event may post another, so a single pass would not be enough. Held work is
        // not released here.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Releases every held analysis and render (follow-ups too), settling in between.
    void finishAll()
    {
        settle();
        // Analyses go first because their results lead to renders. The limit of 50 stops the loop
        // if work keeps causing more work.
        for (int i = 0; i < 50 && (!m_analysis.entries.empty() || !m_worker.entries.empty()); ++i) {
            if (!m_analysis.entries.empty())
                m_analysis.releaseFirst();
            else
                m_worker.releaseFirst();
            settle();
        }
    }

    // Imports the photos (replacing the queue) and opens the first, with previews done.
    void importAndOpen(const QStringList &names)
    {
        m_controller->acceptDesktopImport(session(names), false);
        finishAll();
    }

    // The model's path for a queue position, which is what the controller's photo is compared
    // with. The index must exist.
    QString queued(int index) const { return m_model.queue().at(index).path; }

    // A whole slider drag: one transaction with one value. The previews it asks for stay in
    // `m_worker` until they are released.
    void drag(float value)
    {
        m_controller->beginTransaction();
        m_controller->setSliderValue(value);
        settle();
        m_controller->endTransaction();
        settle();
    }

    std::mutex m_batchMutex;
    QList<std::pair<QString, PortraitRecipe>> m_batchCalls;
    // Written by the test and read by the batch thread, like `m_held` in the other direction,
    // hence atomic.
    std::atomic_bool m_holding {true};
    std::atomic_bool m_held {false};
    MacPortraitTaskModel m_model {batchProcess()};
    MacPortraitDraftStore m_drafts;
    // Analyses and worker jobs are held apart, so a test can finish one kind while the other
    // waits.
    HeldWork m_analysis;
    HeldWork m_worker;
    // Declared after the model, drafts and queues it refers to, so it is destroyed before them.
    std::unique_ptr<Controller> m_controller;
    // The size limit of each fake render in order. Its length also counts the renders.
    QList<int> m_renderSizes;
    // Read at each analysis, so it has to be set before the photo is imported.
    double m_faceWidth = 0.3;
    bool m_renderFails = false;
    bool m_cancelAfterWrite = false;
    int m_exports = 0;
    int m_sessions = 0;
};

TEST_F(PortraitStudioControllerTest, FailedLoadsLeaveThePhotoOpenWithTheirError)
{
    const struct
    {
        QString name;
        ProcessingError::Kind kind;
    } cases[] = {
        {QStringLiteral("none.jpg"), ProcessingError::Kind::invalidOperation},
        {QStringLiteral("text.jpg"), ProcessingError::Kind::unreadableFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        importAndOpen({c.name});
        ASSERT_TRUE(m_controller->error().has_value());
        EXPECT_EQ(m_controller->error()->kind(), c.kind);
        // The failed photo stays the open one, with no analysis, so editing and export are off
        // while the error can still be shown for it.
        EXPECT_EQ(m_controller->inputURL(), queued(0));
        EXPECT_FALSE(m_controller->analysis().has_value());
        EXPECT_FALSE(m_controller->canEdit());
        EXPECT_TRUE(m_controller->exportDisabled());
        if (c.kind == ProcessingError::Kind::unreadableFile) {
            EXPECT_EQ(m_controller->error()->payload(), queued(0));
        }
        // Clears the first error, so the next case cannot pass on a leftover.
        m_controller->dismissError();
    }
}

TEST_F(PortraitStudioControllerTest, ALoadIgnoresPicksAndDropsItsResultWhenThePhotoLeaves)
{
    // Not followed by `finishAll`, so the first photo's analysis stays held and the controller is
    // still loading.
    m_controller->acceptDesktopImport(session({QStringLiteral("one-a.jpg"), QStringLiteral("one-b.jpg")}), false);
    settle();
    ASSERT_TRUE(m_controller->isLoading());
    m_controller->selectPhoto(queued(1));
    // Still one analysis: the pick neither started a second nor was queued behind the first.
    EXPECT_EQ(m_analysis.entries.size(), 1u);
    EXPECT_EQ(m_controller->inputURL(), queued(0));

    // The task center empties the queue during the analysis.
    m_model.clear();
    settle();
    // The result arrives for a photo that is no longer in the queue. It must be thrown away, and
    // loading must still end.
    m_analysis.releaseFirst();
    settle();
    EXPECT_FALSE(m_controller->inputURL().has_value());
    EXPECT_FALSE(m_controller->analysis().has_value());
    EXPECT_FALSE(m_controller->isLoading());
}

TEST_F(PortraitStudioControllerTest, LeavingTheScreenDropsARunningAnalysis)
{
    m_controller->acceptDesktopImport(session({QStringLiteral("one-a.jpg")}), false);
    settle();
    m_controller->disappear();
    // The controller is still alive, so the result is delivered; it is leaving the screen that
    // makes it void.
    m_analysis.releaseFirst();
    settle();
    EXPECT_FALSE(m_controller->analysis().has_value());
}

TEST_F(PortraitStudioControllerTest, DraftsComeBackWithTheirSelectionsAndResult)
{
    importAndOpen({QStringLiteral("two-a.jpg"), QStringLiteral("one-b.jpg")});
    const QString a = queued(0);
    // Neither selection is an undo step. Only the drag is, which is why a single step comes back
    // later.
    m_controller->selectFace(1);
    m_controller->selectGroup(PortraitControlGroup::eyes);
    drag(0.4f);
    m_controller->exportPhoto();
    finishAll();
    ASSERT_TRUE(m_controller->resultURL().has_value());
    const QString exported = *m_controller->resultURL();
    const PortraitEditDocument edited = m_controller->document();

    m_controller->selectPhoto(queued(1));
    finishAll();
    // The second photo starts with its own defaults, not with the first one's selected face or
    // export.
    EXPECT_EQ(m_controller->selectedFace(), 0);
    EXPECT_FALSE(m_controller->resultURL().has_value());
    m_controller->selectPhoto(a);
    finishAll();
    // Everything is restored from the stored draft: document, undo history, selections and the
    // exported file.
    EXPECT_EQ(m_controller->document(), edited);
    EXPECT_EQ(m_controller->undoStack().size(), 1);
    EXPECT_EQ(m_controller->selectedFace(), 1);
    EXPECT_EQ(m_controller->selectedGroup(), PortraitControlGroup::eyes);
    EXPECT_EQ(m_controller->resultURL(), exported);

    // An edit after the export drops the link.
    drag(0.1f);
    EXPECT_FALSE(m_controller->resultURL().has_value());
}

TEST_F(PortraitStudioControllerTest, StoredFaceIndicesAreClampedAndMismatchedDraftsIgnored)
{
    importAndOpen({QStringLiteral("two-a.jpg"), QStringLiteral("one-b.jpg")});
    const QString a = queued(0);
    const QString b = queued(1);
    const struct
    {
        int stored;
        int faces;
        // With two faces in the photo, a stored 7 is cut to the last index 1 and -1 is raised to
        // 0. A draft made for three faces does not fit the photo and is dropped as a whole.
        int expected;
    } cases[] = {{7, 2, 1}, {-1, 2, 0}, {1, 3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        MacPortraitDraft draft;
        draft.document = PortraitEditDocument(c.faces);
        draft.selectedFace = c.stored;
        draft.selectedSide = PortraitSide::left;
        draft.selectedGroup = PortraitControlGroup::lips;
        // Leaves the photo before its draft is planted, so that whatever was kept for it on
        // leaving is replaced by the planted one.
        m_controller->selectPhoto(b);
        finishAll();
        // Set to something other than the draft's lips, so the result tells which of the two
        // groups won.
        m_controller->selectGroup(PortraitControlGroup::nose);
        m_drafts.save(draft, a);
        m_controller->selectPhoto(a);
        finishAll();
        EXPECT_EQ(m_controller->selectedFace(), c.expected);
        // A mismatch keeps the previous photo's group and starts from both sides.
        const bool applied = c.faces == 2;
        EXPECT_EQ(m_controller->selectedGroup(), applied ? PortraitControlGroup::lips : PortraitControlGroup::nose);
        EXPECT_EQ(m_controller->selectedSide(), applied ? PortraitSide::left : PortraitSide::both);
    }
}

TEST_F(PortraitStudioControllerTest, OpeningRestoresTheSelectedOrFirstPhoto)
{
    EXPECT_FALSE(m_controller->inputURL().has_value());
    // With an empty queue there is nothing to open, and that is not an error.
    m_controller->open();
    EXPECT_FALSE(m_controller->inputURL().has_value());

    // Filled behind the controller's back, as when photos were queued before the screen opened.
    m_model.enqueue(session({QStringLiteral("one-a.jpg"), QStringLiteral("one-b.jpg")}), false);
    m_controller = std::make_unique<Controller>(
        engine(), Controller::Runners {m_analysis.dispatch(), m_worker.dispatch()}, m_model, m_drafts, m_history.get());
    m_controller->open();
    finishAll();
    EXPECT_EQ(m_controller->inputURL(), queued(0));

    m_controller->selectPhoto(queued(1));
    finishAll();
    m_controller->disappear();
    // The new controller shares only outside objects with the old one, so the choice of the second
    // photo must have been kept in one of them.
    m_controller = std::make_unique<Controller>(
        engine(), Controller::Runners {m_analysis.dispatch(), m_worker.dispatch()}, m_model, m_drafts, m_history.get());
    m_controller->open();
    finishAll();
    EXPECT_EQ(m_controller->inputURL(), queued(1));
}

TEST_F(PortraitStudioControllerTest, PreviewSizesFollowQualityAndZoom)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    // Brings the zoom to 1, because a higher zoom asks for full size and would hide the two
    // limited sizes.
    m_controller->focusZoom(1);
    finishAll();
    m_renderSizes.clear();

    m_controller->beginTransaction();
    m_controller->setSliderValue(0.5f);
    // Releases the drag's quick render before the drag ends. Otherwise both requests would merge
    // into one.
    finishAll();
    m_controller->endTransaction();
    finishAll();
    // 1280 while dragging and 2560 once the drag is over.
    EXPECT_EQ(m_renderSizes, (QList<int> {1280, 2560}));

    // A fast request after a 2560 render of the same document does nothing.
    m_controller->requestPreview(false);
    finishAll();
    EXPECT_EQ(m_renderSizes.size(), 2);

    // 1.05 still counts as unzoomed and 1.06 does not. Beyond that the preview is rendered without
    // a limit.
    m_controller->focusZoom(1.05);
    finishAll();
    EXPECT_EQ(m_renderSizes.size(), 2);
    m_controller->focusZoom(1.06);
    finishAll();
    EXPECT_EQ(m_renderSizes.last(), -1);
    EXPECT_EQ(m_controller->lastRenderedDimension(), Controller::fullDimension);
    m_controller->focusZoom(1);
    // The full-size render of the same document already covers 2560, so even a high-quality
    // request adds nothing.
    m_controller->requestPreview(true);
    finishAll();
    EXPECT_EQ(m_renderSizes.size(), 3);
}

TEST_F(PortraitStudioControllerTest, RequestsDuringARenderCollapseIntoOneFollowUp)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->focusZoom(1);
    finishAll();
    m_renderSizes.clear();
    m_controller->setSliderValue(0.1f);
    settle();
    // The first render is held here, so everything that follows happens while it is running.
    ASSERT_EQ(m_worker.entries.size(), 1u);
    m_controller->setSliderValue(0.2f);
    settle();
    m_controller->setSliderValue(0.3f);
    settle();
    // Ending the drag raises the pending request to high quality, so the one follow-up is rendered
    // at 2560 and not 1280.
    m_controller->endTransaction();
    EXPECT_TRUE(m_controller->pendingRender());
    m_worker.releaseFirst();
    settle();
    // The first render's images are dropped.
    EXPECT_NE(m_controller->editedPreview().text(QStringLiteral("render")), QStringLiteral("1"));
    // Three requests came in during the render, yet there is a single follow-up with the latest
    // state.
    ASSERT_EQ(m_worker.entries.size(), 1u);
    m_worker.releaseFirst();
    settle();
    EXPECT_EQ(m_renderSizes, (QList<int> {1280, 2560}));
    // After the list was cleared the numbering began at 1, so 2 is the follow-up.
    EXPECT_EQ(m_controller->editedPreview().text(QStringLiteral("render")), QStringLiteral("2"));
    EXPECT_TRUE(m_worker.entries.empty());
}

TEST_F(PortraitStudioControllerTest, ARenderFailingAfterAPhotoSwitchIsSilent)
{
    importAndOpen({QStringLiteral("one-a.jpg"), QStringLiteral("one-b.jpg")});
    m_renderFails = true;
    m_controller->setSliderValue(0.1f);
    settle();
    ASSERT_EQ(m_worker.entries.size(), 1u);
    // The render of the first photo is still held and will fail after the switch, when its error
    // no longer concerns the open photo.
    m_controller->selectPhoto(queued(1));
    m_worker.releaseFirst();
    settle();
    EXPECT_FALSE(m_controller->error().has_value());
    // Even a failure nobody is told about has to end the rendering state, or later previews would
    // wait for it.
    EXPECT_FALSE(m_controller->isRendering());
}

TEST_F(PortraitStudioControllerTest, FullSizeBoundKeepsPhotosUnder24Megapixels)
{
    // The result is the long side. 7000 x 5000 has 35 million pixels; at 5856 the short side is
    // about 4183, which makes about 24.5 million. 4000 x 3000 has 12 million and keeps its long
    // side.
    EXPECT_EQ(Controller::fullSizeBound(QSize(7000, 5000)), 5856);
    EXPECT_EQ(Controller::fullSizeBound(QSize(4000, 3000)), 4000);
}

TEST_F(PortraitStudioControllerTest, TransactionsBecomeOneUndoStepEach)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    // Gives the history one step and the slider the value 0.3 that the next drag returns to.
    drag(0.3f);
    finishAll();
    const PortraitEditDocument start = m_controller->document();

    // A drag back to its start.
    m_renderSizes.clear();
    m_controller->beginTransaction();
    m_controller->setSliderValue(0.4f);
    m_controller->setSliderValue(0.3f);
    m_controller->endTransaction();
    finishAll();
    // The document ends as it began, so no step is added to the first one and nothing needs
    // rendering.
    EXPECT_EQ(m_controller->undoStack().size(), 1);
    EXPECT_TRUE(m_controller->wantsHighQuality());
    EXPECT_TRUE(m_renderSizes.isEmpty());

    drag(0.2f);
    drag(0.4f);
    drag(0.6f);
    const PortraitEditDocument last = m_controller->document();
    // One step from the first drag and one for each of these three. Undoing three therefore stops
    // at `start`.
    EXPECT_EQ(m_controller->undoStack().size(), 4);
    for (int i = 0; i < 3; ++i)
        m_controller->undo();
    EXPECT_EQ(m_controller->document(), start);
    for (int i = 0; i < 3; ++i)
        m_controller->redo();
    EXPECT_EQ(m_controller->document(), last);

    // Leaves one step to redo, which the new drag must throw away because it no longer follows
    // from the document.
    m_controller->undo();
    drag(0.9f);
    EXPECT_TRUE(m_controller->redoStack().isEmpty());

    // Undo during a drag reverts the drag at once.
    const PortraitEditDocument beforeDrag = m_controller->document();
    m_controller->beginTransaction();
    m_controller->setSliderValue(0.1f);
    // The open transaction is closed as well, so a later end of the drag has nothing left to
    // record.
    m_controller->undo();
    EXPECT_EQ(m_controller->document(), beforeDrag);
    EXPECT_FALSE(m_controller->transactionStart().has_value());
}

TEST_F(PortraitStudioControllerTest, UndoKeepsTheNewestSixtySteps)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    // The face count runs through 1 to 5, so neighbouring steps differ and the oldest one kept can
    // be recognized.
    for (int i = 1; i <= 61; ++i)
        m_controller->pushUndo(PortraitEditDocument(i % 5 + 1));
    EXPECT_EQ(m_controller->undoStack().size(), 60);
    // The 61st push drops the document of i = 1, so the list now begins with i = 2, which has 3
    // faces.
    EXPECT_EQ(m_controller->undoStack().first(), PortraitEditDocument(2 % 5 + 1));
}

TEST_F(PortraitStudioControllerTest, LocksAndResetAreOneShotEdits)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->toggleLock();
    m_controller->toggleLock();
    // Locking and unlocking lead back to the start but remain two steps, since each call compares
    // only its own before and after.
    EXPECT_EQ(m_controller->undoStack().size(), 2);
    EXPECT_TRUE(m_controller->currentFace().locks.empty());

    // Reset on defaults records nothing; without a foreground the background is not protected.
    drag(0.5f);
    const qsizetype steps = m_controller->undoStack().size();
    m_controller->resetAllPeople();
    EXPECT_EQ(m_controller->undoStack().size(), steps + 1);
    EXPECT_FALSE(m_controller->document().protectBackground);
    EXPECT_FALSE(m_controller->document().faces.first().hasEffect());
    // Everything is at its defaults already, so the second reset changes nothing and adds no step.
    m_controller->resetAllPeople();
    EXPECT_EQ(m_controller->undoStack().size(), steps + 1);
    EXPECT_FALSE(m_controller->selectedStyle().has_value());
}

TEST_F(PortraitStudioControllerTest, LipShadesAreOneStepWithTheirTint)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    const PortraitEditDocument start = m_controller->document();
    m_controller->chooseLipShade(QStringLiteral("coral"));
    EXPECT_EQ(m_controller->currentFace().lipShade, QStringLiteral("coral"));
    // With the tint at 0 a shade would be invisible, so choosing one also sets the tint to 0.25,
    // and a single undo takes back both.
    EXPECT_EQ(m_controller->currentFace().rawValue(PortraitControl::lipTint, PortraitSide::both), 0.25f);
    EXPECT_EQ(m_controller->undoStack().size(), 1);
    m_controller->undo();
    EXPECT_EQ(m_controller->document(), start);
    m_controller->redo();

    // With a tint set only the shade changes; the chosen chip again records nothing.
    m_controller->applyOneShotEdit(
        [](PortraitEditDocument &copy) { copy.faces[0].set(0.4f, PortraitControl::lipTint, PortraitSide::both); });
    m_controller->chooseLipShade(QStringLiteral("berry"));
    // A tint the user has set is kept.
    EXPECT_EQ(m_controller->currentFace().rawValue(PortraitControl::lipTint, PortraitSide::both), 0.4f);
    const qsizetype steps = m_controller->undoStack().size();
    m_controller->chooseLipShade(QStringLiteral("berry"));
    EXPECT_EQ(m_controller->undoStack().size(), steps);
}

TEST_F(PortraitStudioControllerTest, AStrengthDragIsOneStepOnTheSelectedFaceOnly)
{
    importAndOpen({QStringLiteral("two-a.jpg")});
    m_controller->beginTransaction();
    // The member pointer names the strength to change. Both writes fall into one transaction, so
    // the last value, 0.5, is what the single step holds.
    m_controller->setStrength(&PortraitFaceEdit::skinStrength, 0.8f);
    m_controller->setStrength(&PortraitFaceEdit::skinStrength, 0.5f);
    m_controller->endTransaction();
    EXPECT_EQ(m_controller->undoStack().size(), 1);
    EXPECT_EQ(m_controller->document().faces.at(0).skinStrength, 0.5f);
    // The other person and the global edit keep the default of 1.
    EXPECT_EQ(m_controller->document().faces.at(1).skinStrength, 1.0f);
    EXPECT_EQ(m_controller->document().global.skinStrength, 1.0f);
}

TEST_F(PortraitStudioControllerTest, ProtectionEditsAreOneStepEach)
{
    importAndOpen({QStringLiteral("one+bg.jpg")});
    // With no strokes there is nothing to clear, hence no step.
    m_controller->clearProtection();
    EXPECT_TRUE(m_controller->undoStack().isEmpty());

    m_controller->setErasingProtection(true);
    m_controller->setBrushRadius(0.05);
    m_controller->addProtectionStroke({QPointF(0.2, 0.3)});
    // The radius is copied into a stroke when it is added, so the first stroke keeps 0.05. The
    // erase mode is stored with it as the last value.
    m_controller->setBrushRadius(0.08);
    m_controller->addProtectionStroke({QPointF(0.2, 0.3), QPointF(0.4, 0.5)});
    ASSERT_EQ(m_controller->document().protectionStrokes.size(), 2);
    EXPECT_EQ(m_controller->document().protectionStrokes.first(),
        (PortraitProtectionStroke {{QPointF(0.2, 0.3)}, 0.05, true}));
    m_controller->clearProtection();
    // Two strokes and the clearing. The undo below brings both strokes back together.
    EXPECT_EQ(m_controller->undoStack().size(), 3);
    m_controller->undo();
    EXPECT_EQ(m_controller->document().protectionStrokes.size(), 2);

    // This photo has a foreground, so its background starts out protected and both calls are real
    // changes: two steps on top of the two left after the undo.
    m_controller->setProtectBackground(false);
    m_controller->setProtectBackground(true);
    EXPECT_EQ(m_controller->undoStack().size(), 4);
}

TEST_F(PortraitStudioControllerTest, StylesKeepLocksAndOtherPeople)
{
    importAndOpen({QStringLiteral("two-a.jpg")});
    drag(0.9f);
    // Locks the smoothing just set to 0.9, the control selected from the start.
    m_controller->toggleLock();
    const PortraitFaceEdit first = m_controller->document().faces.at(0);
    m_controller->selectFace(1);
    m_controller->applyStyle(PortraitStyle::soft);
    // The style went to the second person only.
    EXPECT_EQ(m_controller->document().faces.at(0), first);
    EXPECT_EQ(m_controller->selectedStyle(), PortraitStyle::soft);
    EXPECT_EQ(m_controller->statusMessage(), PortraitStudioText::text(QStringLiteral("portrait.studio.style.applied")));

    m_controller->selectFace(0);
    m_controller->applyStyle(PortraitStyle::soft);
    // The style would set its own smoothing, but the lock holds it at 0.9.
    EXPECT_EQ(m_controller->currentFace().rawValue(PortraitControl::smooth, PortraitSide::both), 0.9f);
    const qsizetype steps = m_controller->undoStack().size();
    // The same style again gives the same document, so no step is recorded.
    m_controller->applyStyle(PortraitStyle::soft);
    EXPECT_EQ(m_controller->undoStack().size(), steps);

    m_controller->applyStyle(PortraitStyle::natural);
    EXPECT_EQ(m_controller->statusMessage(),
        PortraitStudioText::text(QStringLiteral("portrait.studio.style.naturalApplied")));
}

TEST_F(PortraitStudioControllerTest, SelectionRulesForGroupsControlsAndSides)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->selectGroup(PortraitControlGroup::background);
    // Each group brings its own first control with it, and for the background the view goes back
    // to the whole picture.
    EXPECT_EQ(m_controller->selectedControl(), PortraitControl::atmosphere);
    EXPECT_EQ(m_controller->zoomScale(), 1);
    m_controller->selectGroup(PortraitControlGroup::eyes);
    m_controller->selectControl(PortraitControl::eyeSize);
    m_controller->setSelectedSide(PortraitSide::left);
    // This control can also be set for each eye alone, so the chosen side carries over from the
    // previous one.
    m_controller->selectControl(PortraitControl::eyeWidth);
    EXPECT_EQ(m_controller->selectedSide(), PortraitSide::left);
    // A distance between the eyes has no left or right, so the side falls back to both.
    m_controller->selectControl(PortraitControl::eyeDistance);
    EXPECT_EQ(m_controller->selectedSide(), PortraitSide::both);
}

TEST_F(PortraitStudioControllerTest, ZoomStepsClampAndPresetsAreAlwaysNew)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->focusZoom(6);
    m_controller->zoomIn();
    // The step from 6 would pass the upper limit, which is 8 here as it is in the canvas.
    EXPECT_EQ(m_controller->zoomScale(), 8);
    m_controller->focusZoom(1.2);
    m_controller->zoomOut();
    EXPECT_EQ(m_controller->zoomScale(), 1);
    m_controller->focusZoom(2);
    // The canvas ignores a request id it has already applied. A repeated preset therefore needs a
    // new id, or it would do nothing after the user has zoomed by hand.
    const QUuid first = m_controller->zoomRequest()->id;
    m_controller->focusZoom(2);
    EXPECT_NE(m_controller->zoomRequest()->id, first);
    // The first face's centre.
    EXPECT_EQ(m_controller->zoomRequest()->focus, QRectF(0.1, 0.2, 0.3, 0.5).center());
    // The photo has one face, so index 3 has no bounds and the focus falls back to the middle of
    // the picture.
    m_controller->selectFace(3);
    m_controller->focusZoom(2);
    EXPECT_EQ(m_controller->zoomRequest()->focus, QPointF(0.5, 0.5));
}

TEST_F(PortraitStudioControllerTest, EditingRegionsFrameTheFaceOrItsFeature)
{
    const struct
    {
        double width;
        double face;
        double eyes;
    } cases[] = {{0.3, 2.4, 3.5}, {0.1, 2.4, 5}, {0.9, 1, 2.4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Set before the import, because the fake analysis reads it then.
        m_faceWidth = c.width;
        importAndOpen({QStringLiteral("one-a.jpg")});
        m_controller->selectGroup(PortraitControlGroup::skin);
        EXPECT_NEAR(m_controller->zoomScale(), c.face, 1e-9);
        m_controller->selectGroup(PortraitControlGroup::eyes);
        EXPECT_NEAR(m_controller->zoomScale(), c.eyes, 1e-9);
        // The eyes sit 40 % down the face: the focus is measured from the top.
        EXPECT_NEAR(m_controller->zoomRequest()->focus.y(), 0.2 + 0.4 * 0.5, 1e-9);
        // The eyes are placed evenly about the middle of the face, so the focus is x 0.1 plus half
        // the width, for example 0.25 at a width of 0.3.
        EXPECT_NEAR(m_controller->zoomRequest()->focus.x(), 0.1 + 0.5 * c.width, 1e-9);
        m_controller->selectGroup(PortraitControlGroup::background);
        EXPECT_EQ(m_controller->zoomScale(), 1);
        EXPECT_EQ(m_controller->zoomRequest()->focus, QPointF(0.5, 0.5));
    }
}

TEST_F(PortraitStudioControllerTest, ComparingShowsTheOriginal)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    drag(0.5f);
    finishAll();
    // This text is set only by the fake render, so a non-empty one shows that a finished render is
    // on display before comparing starts.
    ASSERT_NE(m_controller->editedPreview().text(QStringLiteral("render")), QString());
    m_controller->setComparing(true);
    EXPECT_EQ(m_controller->displayedImage(), m_controller->originalPreview());
}

TEST_F(PortraitStudioControllerTest, ExportsAreRecordedOnceAndOnlyLinkedWhileTheEditMatches)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    // During a drag: the drag becomes an undo step first.
    m_controller->beginTransaction();
    m_controller->setSliderValue(0.5f);
    m_controller->exportPhoto();
    // Exporting closes the open transaction, so the exported state is also one the user can undo.
    EXPECT_EQ(m_controller->undoStack().size(), 1);
    EXPECT_TRUE(m_controller->isExporting());
    EXPECT_TRUE(m_controller->exportDisabled());
    // The queue may hold a preview besides the export, so its length is compared before and after
    // instead of with a fixed number.
    const std::size_t held = m_worker.entries.size();
    m_controller->exportPhoto();
    EXPECT_EQ(m_worker.entries.size(), held);
    // The export is registered as running activity, and the ignored second call must not register
    // another.
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), 1);
    finishAll();
    EXPECT_EQ(m_history->items().size(), 1);
    EXPECT_TRUE(m_controller->resultURL().has_value());
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());

    // An edit during the export: the row, but no link.
    m_controller->exportPhoto();
    m_controller->beginTransaction();
    // Changes the document while the second export is still held, so the finished file no longer
    // shows the current edit.
    m_controller->setSliderValue(0.7f);
    finishAll();
    // The file exists and is worth recording, but linking it as the current result would mislead.
    EXPECT_EQ(m_history->items().size(), 2);
    EXPECT_FALSE(m_controller->resultURL().has_value());
}

TEST_F(PortraitStudioControllerTest, AQuitDuringTheExportLeavesNoFileAndNoRow)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_cancelAfterWrite = true;
    m_controller->exportPhoto();
    // The cancellation strikes inside the export job, after its file has been written.
    finishAll();
    // The finished file is deleted again, so nothing stays behind that the history does not know
    // about.
    EXPECT_TRUE(QDir(m_folder.filePath(QStringLiteral("out"))).isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_EQ(
        m_controller->statusMessage(), PortraitStudioText::text(QStringLiteral("portrait.studio.export.cancelled")));
    // Cancellation has to release the exporting state too, or the screen would stay blocked.
    EXPECT_FALSE(m_controller->isExporting());
}

TEST_F(PortraitStudioControllerTest, AnExportFinishesAfterTheScreenCloses)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    const QString photo = queued(0);
    m_controller->exportPhoto();
    // Deletes the controller while the export is still held in the worker queue.
    m_controller.reset();
    finishAll();
    EXPECT_EQ(m_history->items().size(), 1);
    // With no controller left to show it, the result is kept in the photo's draft and can come
    // back when the photo is opened again.
    EXPECT_TRUE(m_drafts.draft(photo, 1)->resultPath.has_value());
}

TEST_F(PortraitStudioControllerTest, ImportsReplaceOrAppendTheQueue)
{
    importAndOpen({QStringLiteral("one-a.jpg"), QStringLiteral("one-b.jpg")});
    const QString open = *m_controller->inputURL();
    // The same name twice in one session is the same path twice, so only one photo is added: 2 + 1
    // = 3.
    m_controller->acceptDesktopImport(session({QStringLiteral("one-c.jpg"), QStringLiteral("one-c.jpg")}), true);
    finishAll();
    EXPECT_EQ(m_model.queue().size(), 3);
    EXPECT_EQ(m_controller->inputURL(), open);

    m_controller->acceptDesktopImport(session({QStringLiteral("one-c.jpg")}), true);
    finishAll();
    // The same name from another session lies in another folder, so it counts as a new photo.
    EXPECT_EQ(m_model.queue().size(), 4);

    importAndOpen({QStringLiteral("two-d.jpg")});
    EXPECT_EQ(m_model.queue().size(), 1);
    EXPECT_EQ(m_controller->inputURL(), queued(0));
    // Replacing the queue also discards the drafts of the photos that were in it.
    EXPECT_FALSE(m_drafts.draft(open, 1).has_value());

    m_model.clear();
    finishAll();
    EXPECT_FALSE(m_controller->inputURL().has_value());
}

TEST_F(PortraitStudioControllerTest, PreviewHeightsFollowTheLayout)
{
    const struct
    {
        double height;
        bool wide;
        bool fullscreen;
        double expected;
    } cases[] = {
        {300, false, false, 150},
        {1000, false, false, 320},
        {1000, true, true, 888},
        {1000, true, false, 824},
        {200, true, false, 160},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Controller::previewHeight(c.height, c.wide, c.fullscreen), c.expected) << c.height;
}

TEST_F(PortraitStudioControllerTest, FullscreenOffAsksForAHighQualityPreview)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->requestPreview(false);
    m_controller->setFullscreen(true);
    // Entering full screen leaves the quick request as it is; leaving it asks for high quality.
    EXPECT_FALSE(m_controller->wantsHighQuality());
    m_controller->setFullscreen(false);
    EXPECT_TRUE(m_controller->wantsHighQuality());
}

TEST_F(PortraitStudioControllerTest, ReadoutsRoundParametersAndCutStrengths)
{
    // Halves are rounded away from zero: 12.5 becomes 13 and -12.5 becomes -13.
    const std::pair<float, qlonglong> parameters[]
        = {{-0.35f, -35}, {0.125f, 13}, {-0.125f, -13}, {1.0f, 100}, {-1.0f, -100}, {0.004f, 0}, {0, 0}};
    for (const auto &[value, readout] : parameters)
        EXPECT_EQ(Controller::parameterReadout(value), readout) << value;
    // Strengths are cut, not rounded: 99.9 shows as 99, so 100 appears only at full strength.
    const std::pair<float, qlonglong> strengths[] = {{0.999f, 99}, {1.0f, 100}, {0.004f, 0}, {0.5f, 50}, {0, 0}};
    for (const auto &[value, readout] : strengths)
        EXPECT_EQ(Controller::strengthReadout(value), readout) << value;
    // The dot needs a size above 0.001 in either direction; 0.001 itself is not enough.
    const std::pair<float, bool> dots[] = {{0.001f, false}, {0.0011f, true}, {-0.0011f, true}, {0, false}};
    for (const auto &[value, dot] : dots)
        EXPECT_EQ(Controller::showsEffectDot(value), dot) << value;
}

TEST_F(PortraitStudioControllerTest, ResetsAreOneShotOnTheirTargetAndKeepTheStyle)
{
    importAndOpen({QStringLiteral("two-a.jpg")});
    // A control already at 0: no step, but the open transaction is closed.
    m_controller->beginTransaction();
    m_controller->resetControl();
    EXPECT_TRUE(m_controller->undoStack().isEmpty());
    EXPECT_FALSE(m_controller->transactionStart().has_value());

    // A side reset writes a zero override and leaves the other side on the common value.
    m_controller->selectGroup(PortraitControlGroup::eyes);
    // Leaves the selected eye control, the eye size, at 0.3 for both sides.
    drag(0.3f);
    m_controller->setSelectedSide(PortraitSide::left);
    m_controller->applyStyle(PortraitStyle::clear);
    // Sets the value again after the style, which may have changed it, so the reset starts from a
    // known 0.3.
    m_controller->applyOneShotEdit(
        [](PortraitEditDocument &copy) { copy.faces[0].set(0.3f, PortraitControl::eyeSize, PortraitSide::both); });
    const qsizetype steps = m_controller->undoStack().size();
    m_controller->resetControl();
    EXPECT_EQ(m_controller->undoStack().size(), steps + 1);
    // The left side gets a value of its own, 0. Clearing the common value instead would have
    // changed the right eye as well.
    EXPECT_EQ(m_controller->currentFace().rawValue(PortraitControl::eyeSize, PortraitSide::left), 0.0f);
    EXPECT_EQ(m_controller->currentFace().rawValue(PortraitControl::eyeSize, PortraitSide::right), 0.3f);
    EXPECT_EQ(m_controller->selectedStyle(), PortraitStyle::clear);
    // Also locks the eye size. The group reset below still brings it to 0, so locks hold against
    // styles and recipes but not against a reset.
    m_controller->toggleLock();
    EXPECT_EQ(m_controller->selectedStyle(), PortraitStyle::clear);

    // The eyes group on both sides, overrides gone; the other person untouched.
    const PortraitFaceEdit second = m_controller->document().faces.at(1);
    m_controller->resetGroup();
    for (const PortraitControl control : PortraitControlGroups::controls(PortraitControlGroup::eyes))
        for (const PortraitSide side : {PortraitSide::both, PortraitSide::left, PortraitSide::right})
            EXPECT_EQ(m_controller->currentFace().rawValue(control, side), 0.0f);
    EXPECT_EQ(m_controller->document().faces.at(1), second);
    EXPECT_EQ(m_controller->selectedStyle(), PortraitStyle::clear);
    // A slider write clears it.
    drag(0.2f);
    EXPECT_FALSE(m_controller->selectedStyle().has_value());

    // The background group changes the global edit only.
    m_controller->selectGroup(PortraitControlGroup::background);
    // Goes to the atmosphere, the background group's first control.
    drag(0.6f);
    m_controller->selectControl(PortraitControl::backgroundBlur);
    // Written directly because the photo has no foreground, and the blur's slider is disabled
    // then.
    m_controller->applyOneShotEdit(
        [](PortraitEditDocument &copy) { copy.global.set(0.5f, PortraitControl::backgroundBlur, PortraitSide::both); });
    const QList<PortraitFaceEdit> faces = m_controller->document().faces;
    m_controller->resetGroup();
    EXPECT_EQ(m_controller->document().faces, faces);
    EXPECT_FALSE(m_controller->document().global.hasEffect());
}

TEST_F(PortraitStudioControllerTest, BlurWithoutForegroundAndUnavailableControlsDisableTheSlider)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->selectGroup(PortraitControlGroup::background);
    // The atmosphere works on the whole picture and needs no foreground; the blur has to know what
    // to leave sharp.
    EXPECT_FALSE(m_controller->parameterSliderDisabled());
    m_controller->selectControl(PortraitControl::backgroundBlur);
    EXPECT_TRUE(m_controller->parameterSliderDisabled());
    importAndOpen({QStringLiteral("one+bg.jpg")});
    m_controller->selectControl(PortraitControl::backgroundBlur);
    EXPECT_FALSE(m_controller->parameterSliderDisabled());
}

TEST_F(PortraitStudioControllerTest, FaceThumbnailsAreTheFaceBoundsInPixels)
{
    importAndOpen({QStringLiteral("two-a.jpg")});
    // Faces at x 0.1 and 0.6, y 0.2, 0.3 × 0.5 of a 200 × 100 reference.
    EXPECT_EQ(m_controller->faceThumbnail(0).size(), QSize(60, 50));
    EXPECT_EQ(m_controller->faceThumbnail(1).size(), QSize(60, 50));
    EXPECT_TRUE(m_controller->faceThumbnail(2).isNull());
    EXPECT_TRUE(m_controller->faceThumbnail(-1).isNull());
}

TEST_F(PortraitStudioControllerTest, RecipeNamesAreTrimmedAndCutAtFortyCharacters)
{
    // One emoji takes two UTF-16 units, and the "e" with a combining accent takes two code points.
    // Both count as one character, so the cut at 40 never splits them.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString combined = QStringLiteral("e\u0301");
    const struct
    {
        QString typed;
        QString saved;
    } cases[] = {
        {QStringLiteral(" \n\t "), QString()},
        {QStringLiteral("   Soft look \n"), QStringLiteral("Soft look")},
        {QString(45, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
        {emoji.repeated(45), emoji.repeated(40)},
        {combined.repeated(41), combined.repeated(40)},
        {QStringLiteral("\u3000Name"), QStringLiteral("Name")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Controller::trimmedRecipeName(c.typed), c.saved) << c.typed.toStdString();
}

TEST_F(PortraitStudioControllerTest, SavedRecipesAreNewestFirstAndAtMostThirty)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->open();
    EXPECT_TRUE(m_controller->recipes().isEmpty());

    // A blank name saves nothing, shows nothing and still closes the alert.
    m_controller->beginSaveRecipe();
    EXPECT_TRUE(m_controller->showingSaveRecipe());
    EXPECT_EQ(m_controller->recipeName(), QStringLiteral("My recipe"));
    m_controller->setRecipeName(QStringLiteral("  \n "));
    m_controller->saveRecipe();
    EXPECT_FALSE(m_controller->showingSaveRecipe());
    EXPECT_TRUE(m_controller->recipes().isEmpty());
    EXPECT_FALSE(m_controller->statusMessage().has_value());
    // Not even an empty list is written for a blank name.
    EXPECT_FALSE(QFile::exists(PortraitRecipeStore::filePath()));

    // The default name twice gives two recipes.
    drag(0.4f);
    for (int i = 0; i < 2; ++i) {
        m_controller->beginSaveRecipe();
        m_controller->saveRecipe();
    }
    ASSERT_EQ(m_controller->recipes().size(), 2);
    EXPECT_EQ(m_controller->recipes().at(0).name, m_controller->recipes().at(1).name);
    // Recipes are told apart by id, so equal names can stand side by side.
    EXPECT_NE(m_controller->recipes().at(0).id, m_controller->recipes().at(1).id);
    EXPECT_EQ(m_controller->recipes().at(0).face, m_controller->currentFace());
    EXPECT_EQ(m_controller->statusMessage(), QStringLiteral("Recipe saved"));
    // The stored list is read back from disk and must match the one in memory, order included.
    EXPECT_EQ(PortraitRecipeStore::load(), m_controller->recipes());

    // These 29 come on top of the two saved before, 31 in all, so the oldest drops out and the
    // other "My recipe" is last.
    for (int i = 3; i <= 31; ++i) {
        m_controller->beginSaveRecipe();
        m_controller->setRecipeName(QStringLiteral("Recipe %1").arg(i));
        m_controller->saveRecipe();
    }
    ASSERT_EQ(m_controller->recipes().size(), 30);
    EXPECT_EQ(m_controller->recipes().first().name, QStringLiteral("Recipe 31"));
    EXPECT_EQ(m_controller->recipes().last().name, QStringLiteral("My recipe"));
    EXPECT_EQ(PortraitRecipeStore::load(), m_controller->recipes());

    // Deleting rows writes the shorter list.
    m_controller->deleteRecipes({0, 2});
    ASSERT_EQ(m_controller->recipes().size(), 28);
    EXPECT_EQ(m_controller->recipes().first().name, QStringLiteral("Recipe 30"));
    EXPECT_EQ(PortraitRecipeStore::load(), m_controller->recipes());
}

TEST_F(PortraitStudioControllerTest, AFailedRecipeWriteKeepsTheListAndShowsUnableToWrite)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    m_controller->beginSaveRecipe();
    m_controller->saveRecipe();
    ASSERT_EQ(m_controller->recipes().size(), 1);
    const QList<PortraitRecipe> saved = m_controller->recipes();
    // The file's path taken by a folder.
    ASSERT_TRUE(QFile::remove(PortraitRecipeStore::filePath()));
    // A folder at that path cannot be opened as a file, which makes every later write fail.
    ASSERT_TRUE(QDir().mkpath(PortraitRecipeStore::filePath()));
    m_controller->setRecipeName(QStringLiteral("Second"));
    m_controller->beginSaveRecipe();
    m_controller->saveRecipe();
    // The list in memory changes only when the file was written, so the two cannot drift apart.
    EXPECT_EQ(m_controller->recipes(), saved);
    ASSERT_TRUE(m_controller->error().has_value());
    EXPECT_EQ(m_controller->error()->kind(), ProcessingError::Kind::unableToWrite);
    m_controller->dismissError();

    // Deleting writes the list as well, so it fails in the same way and the row stays.
    m_controller->deleteRecipes({0});
    EXPECT_EQ(m_controller->recipes(), saved);
    ASSERT_TRUE(m_controller->error().has_value());
    EXPECT_EQ(m_controller->error()->kind(), ProcessingError::Kind::unableToWrite);
}

TEST_F(PortraitStudioControllerTest, ApplyingARecipeKeepsLocksAndClosesTheSheet)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    PortraitRecipe recipe;
    recipe.face.set(0.7f, PortraitControl::smooth, PortraitSide::both);
    recipe.face.set(0.5f, PortraitControl::whiten, PortraitSide::both);
    // A lock of the recipe's own, to see how it combines with the lock already on the face.
    recipe.face.locks = {PortraitControl::rosy};
    recipe.global.set(0.4f, PortraitControl::atmosphere, PortraitSide::both);
    drag(0.2f);
    m_controller->toggleLock();
    m_controller->applyStyle(PortraitStyle::soft);
    // Read after the style was applied. The lock has kept it at the dragged value through that.
    const float smooth = m_controller->currentFace().rawValue(PortraitControl::smooth, PortraitSide::both);
    const qsizetype steps = m_controller->undoStack().size();

    m_controller->setShowingRecipes(true);
    m_controller->applyRecipe(recipe);
    EXPECT_EQ(m_controller->undoStack().size(), steps + 1);
    EXPECT_FALSE(m_controller->showingRecipes());
    EXPECT_FALSE(m_controller->selectedStyle().has_value());
    const PortraitFaceEdit face = m_controller->currentFace();
    // The recipe's 0.7 is refused for the locked control, while the unlocked whitening takes its
    // 0.5.
    EXPECT_EQ(face.rawValue(PortraitControl::smooth, PortraitSide::both), smooth);
    EXPECT_EQ(face.rawValue(PortraitControl::whiten, PortraitSide::both), 0.5f);
    // Locks are joined: the face keeps its own and gains the recipe's.
    EXPECT_EQ(face.locks, (std::set<PortraitControl> {PortraitControl::smooth, PortraitControl::rosy}));
    EXPECT_EQ(m_controller->document().global.rawValue(PortraitControl::atmosphere, PortraitSide::both), 0.4f);

    // A recipe equal to the current edit: no step, yet the sheet closes and the style clears.
    m_controller->applyStyle(PortraitStyle::soft);
    PortraitRecipe same;
    same.face = m_controller->currentFace();
    same.global = m_controller->document().global;
    // Taken after the style was applied, so only the recipe itself could add to it.
    const qsizetype before = m_controller->undoStack().size();
    m_controller->setShowingRecipes(true);
    m_controller->applyRecipe(same);
    EXPECT_EQ(m_controller->undoStack().size(), before);
    EXPECT_FALSE(m_controller->showingRecipes());
    EXPECT_FALSE(m_controller->selectedStyle().has_value());
}

TEST_F(PortraitStudioControllerTest, RecipesNeedAnEditablePhoto)
{
    importAndOpen({QStringLiteral("none.jpg")});
    EXPECT_FALSE(m_controller->canEdit());
    m_controller->beginSaveRecipe();
    EXPECT_FALSE(m_controller->showingSaveRecipe());
    m_controller->setShowingRecipes(true);
    m_controller->applyRecipe(PortraitRecipe {});
    // Without an editable photo the recipe is not applied, and the sheet stays open instead of
    // closing as if it had been.
    EXPECT_TRUE(m_controller->showingRecipes());
    m_controller->setShowingRecipes(false);
    EXPECT_FALSE(m_controller->showingRecipes());
}

TEST_F(PortraitStudioControllerTest, BatchPanelTitleAndStartFollowTheQueueAndTheScreen)
{
    importAndOpen({QStringLiteral("one-a.jpg")});
    // For a single photo a batch adds nothing, so the panel appears from two photos on.
    EXPECT_FALSE(m_controller->batchPanelShown());
    importAndOpen({QStringLiteral("one-a.jpg"), QStringLiteral("one-b.jpg")});
    EXPECT_TRUE(m_controller->batchPanelShown());
    EXPECT_EQ(m_controller->batchStartTitle(), QStringLiteral("Apply current recipe to 2 photos"));
    EXPECT_TRUE(m_controller->batchStartEnabled());
    // The title is put together at each call, so it follows a change of language without a new
    // controller.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    EXPECT_EQ(m_controller->batchStartTitle(), QStringLiteral("将当前配方用于 2 张照片"));
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));

    // Importing, loading and exporting turn start off.
    m_controller->setDesktopImporting(true);
    EXPECT_FALSE(m_controller->batchStartEnabled());
    EXPECT_FALSE(m_controller->batchRetryEnabled());
    m_controller->setDesktopImporting(false);
    // The analysis stays held, so the controller remains in the loading state for the next checks.
    m_controller->selectPhoto(queued(1));
    EXPECT_TRUE(m_controller->isLoading());
    EXPECT_FALSE(m_controller->batchStartEnabled());
    finishAll();
    // The export is held in the same way until `finishAll`.
    m_controller->exportPhoto();
    EXPECT_FALSE(m_controller->batchStartEnabled());
    EXPECT_FALSE(m_controller->batchRetryEnabled());
    finishAll();
    EXPECT_TRUE(m_controller->batchStartEnabled());

    // A photo without a face.
    importAndOpen({QStringLiteral("none.jpg"), QStringLiteral("one-b.jpg")});
    EXPECT_FALSE(m_controller->batchStartEnabled());
    // The call checks for itself and does not rely on the button being disabled.
    m_controller->startBatch();
    EXPECT_FALSE(m_model.isRunning());
}

TEST_F(PortraitStudioControllerTest, ABatchRunsTheSelectedPersonAndTheGlobalEdit)
{
    importAndOpen({QStringLiteral("two-a.jpg"), QStringLiteral("one-b.jpg")});
    // The batch takes the edit of the person selected here, not the first one's.
    m_controller->selectFace(1);
    m_controller->beginTransaction();
    m_controller->setSliderValue(0.6f);
    m_controller->selectGroup(PortraitControlGroup::background);
    m_controller->applyOneShotEdit([](PortraitEditDocument &copy) {
        copy.global.set(0.3f, PortraitControl::atmosphere, PortraitSide::both);
        // A stroke belongs to places in this one photo. It changes the document but is no part of
        // the face or global edit that the batch takes along.
        copy.protectionStrokes.append(PortraitProtectionStroke {{QPointF(0.5, 0.5)}, 0.02, false});
    });
    // An open drag is committed first.
    m_controller->selectGroup(PortraitControlGroup::skin);
    m_controller->beginTransaction();
    m_controller->setSliderValue(0.8f);
    m_controller->startBatch();
    EXPECT_FALSE(m_controller->transactionStart().has_value());
    ASSERT_TRUE(batchEnds());
    const QList<std::pair<QString, PortraitRecipe>> calls = batchCalls();
    ASSERT_EQ(calls.size(), 2);
    // The value from the drag that was still open, 0.8, is included, because starting the batch
    // commits it first.
    EXPECT_EQ(calls.at(0).second.face, m_controller->document().faces.at(1));
    EXPECT_EQ(calls.at(0).second.global, m_controller->document().global);
    EXPECT_EQ(calls.at(0).second.name, QStringLiteral("Current person recipe"));
    // Each finished photo is recorded in the history.
    EXPECT_EQ(m_history->items().size(), 2);

    // Every photo finished: the unfinished title, start off, no retry.
    EXPECT_EQ(m_controller->batchStartTitle(), QStringLiteral("Process unfinished photos with current recipe"));
    EXPECT_FALSE(m_controller->batchStartEnabled());
    EXPECT_FALSE(m_model.canRetry());
    EXPECT_EQ(m_model.summaryText(), QStringLiteral("2 ready, 0 unfinished."));
}

TEST_F(PortraitStudioControllerTest, RetryUsesTheRunsRecipeAndStartTheNewEdits)
{
    // Both rounds stop a batch in the same way and change the edit afterwards; they differ only in
    // how the rest is started.
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry);
        m_held = false;
        m_holding = true;
        {
            // No run is active here, but the list is touched under its lock throughout.
            const std::lock_guard lock(m_batchMutex);
            m_batchCalls.clear();
        }
        importAndOpen({QStringLiteral("one-a.jpg"), QStringLiteral("hold-b.jpg")});
        drag(0.3f);
        m_controller->startBatch();
        // Waits until the second photo is really being processed, so the cancellation leaves one
        // finished and one unfinished.
        ASSERT_TRUE(QTest::qWaitFor([this] { return bool(m_held); }, 20000));
        m_controller->cancelBatch();
        ASSERT_TRUE(batchEnds());
        EXPECT_TRUE(m_model.canRetry());
        EXPECT_EQ(m_model.outputs().size(), 1);
        const PortraitRecipe first = batchCalls().first().second;

        // The new edit sets the two ways apart: a retry repeats the recipe of the stopped run, a
        // start takes this one.
        drag(0.9f);
        m_holding = false;
        if (retry)
            m_controller->retryBatch();
        else
            m_controller->startBatch();
        ASSERT_TRUE(batchEnds());
        const QList<std::pair<QString, PortraitRecipe>> calls = batchCalls();
        // Two calls from the stopped run and one from the second. The finished photo is not
        // processed again.
        ASSERT_EQ(calls.size(), 3);
        EXPECT_EQ(calls.at(2).first, QStringLiteral("hold-b.jpg"));
        if (retry) {
            EXPECT_EQ(calls.at(2).second, first);
        } else {
            EXPECT_EQ(calls.at(2).second.face, m_controller->currentFace());
            EXPECT_NE(calls.at(2).second.face, first.face);
        }
        EXPECT_EQ(m_model.outputs().size(), 2);
    }
}

TEST_F(PortraitStudioControllerTest, ALapsedRetryDoesNothing)
{
    importAndOpen({QStringLiteral("one-a.jpg"), QStringLiteral("none-b.jpg")});
    // The second photo has no face and fails, which is what makes a retry possible.
    m_controller->startBatch();
    ASSERT_TRUE(batchEnds());
    EXPECT_TRUE(m_model.canRetry());
    // An appending import drops the run's recipe, and with it the retry.
    m_controller->acceptDesktopImport(session({QStringLiteral("one-c.jpg")}), true);
    finishAll();
    EXPECT_FALSE(m_model.canRetry());
    // Calling it anyway must not start a run, because there is no recipe left to repeat.
    m_controller->retryBatch();
    EXPECT_FALSE(m_model.isRunning());
    EXPECT_EQ(batchCalls().size(), 2);

    // Start takes the new photo and the failed one.
    m_controller->startBatch();
    ASSERT_TRUE(batchEnds());
    // Two more calls on top of the first two; the photo already finished is left out.
    EXPECT_EQ(batchCalls().size(), 4);
}

TEST(PortraitStudioRealEngine, LoadsPreviewsAndExportsASyntheticPortrait)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("portrait.jpg"));
    ASSERT_TRUE(SyntheticFace::portrait(1024).save(photo));
    ProcessingHistoryStore history(folder.filePath(QStringLiteral("history.sqlite")));
    MacPortraitTaskModel model;
    MacPortraitDraftStore drafts;
    // The runners here do real background work, so each step below waits for a state instead of
    // releasing held jobs. The history, model and drafts are declared earlier and so outlive the
    // controller.
    PortraitStudioController controller(
        PortraitStudioPreviewWorker::engine(), PortraitStudioPreviewWorker::runners(), model, drafts, &history);
    controller.loadPhoto(photo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 60000));
    ASSERT_FALSE(controller.error().has_value());
    ASSERT_TRUE(controller.analysis().has_value());
    // Both conditions are needed: not rendering is also true before the first render begins, and a
    // positive size shows that one has finished.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller.lastRenderedDimension() > 0 && !controller.isRendering(); }, 60000));
    EXPECT_FALSE(controller.editedPreview().isNull());
    controller.exportPhoto();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isExporting(); }, 60000));
    ASSERT_TRUE(controller.resultURL().has_value())
        << (controller.error() ? controller.error()->errorDescription().toStdString() : "");
    EXPECT_TRUE(QFile::exists(*controller.resultURL()));
    const QList<ProcessedItem> items = history.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("portrait-retouch"));
    // The engine is never told about the temporary folder, so its output is removed by hand.
    QFile::remove(*controller.resultURL());
}

} // namespace

TEST(PortraitStudioRealEngine, ABatchOfDrawnPortraitsRecordsTwoAndOffersARetryForTheFacelessOne)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    QTemporaryDir folder;
    const QString photos = folder.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    const QStringList urls {QDir(photos).filePath(QStringLiteral("a.jpg")),
        QDir(photos).filePath(QStringLiteral("b.jpg")), QDir(photos).filePath(QStringLiteral("c.jpg"))};
    // Two drawn portraits with a landscape between them, so the failure in the middle must not
    // stop the last photo.
    ASSERT_TRUE(SyntheticFace::portrait(320).save(urls.at(0)));
    ASSERT_TRUE(SyntheticFace::landscape(320, 240).save(urls.at(1)));
    ASSERT_TRUE(SyntheticFace::portrait(360, 0.45).save(urls.at(2)));
    ProcessingHistoryStore history(folder.filePath(QStringLiteral("history.sqlite")));
    // A queue without processing: the studio gives it the one the window gives.
    MacPortraitTaskModel model;
    MacPortraitDraftStore drafts;
    PortraitStudioController controller(
        PortraitStudioPreviewWorker::engine(), PortraitStudioPreviewWorker::runners(), model, drafts, &history);
    // True only because the controller was built on this model, which was created without any
    // processing of its own.
    EXPECT_TRUE(model.hasBuiltInProcess());
    controller.acceptDesktopImport(std::make_shared<DesktopImageImportSession>(photos, urls, 0, 0, false, 0), false);
    // A batch can start only once the first photo has been analysed, since the recipe comes from
    // its edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.analysis().has_value() && !controller.isLoading(); }, 60000));
    controller.selectControl(PortraitControl::smooth);
    controller.setSliderValue(0.6f);
    ASSERT_TRUE(controller.batchStartEnabled());
    controller.startBatch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isRunning(); }, 60000));

    const QStringList outputs = model.outputs();
    // If this fails, the model's own error is printed with it.
    ASSERT_EQ(outputs.size(), 2) << (model.error() ? model.error()->errorDescription().toStdString() : "");
    // Position 1 is the landscape. It stays in the queue without an output, which is what a retry
    // would pick up.
    EXPECT_FALSE(model.queue().at(1).output.has_value());
    EXPECT_TRUE(model.canRetry());
    const QList<ProcessedItem> items = history.items();
    ASSERT_EQ(items.size(), 2);
    for (const ProcessedItem &item : items)
        EXPECT_EQ(item.toolID, QStringLiteral("portrait-retouch"));
    // These files too were written without knowledge of the temporary folder, so they are deleted
    // here.
    for (const QString &output : outputs)
        QFile::remove(output);
    Settings::standard().remove(AppLocalization::languageSettingKey);
}
