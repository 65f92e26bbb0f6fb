// The Live Photo screen's state without widgets, over a folder library made by the test (stills
// paired with movies, one broken movie) and a real history file: consent, loading, estimates,
// exports and a run that outlives its state.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/livephoto/LivePhotoToolState.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "FileDigest.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Limits each wait for a load, a run or the end of background work; a wait ends as soon as its
// condition is met.
constexpr int livePhotoStateTimeoutMs = 60'000;

// Drives the state object directly, with no view. The pairs a and b can be loaded and c has a
// broken movie. Since a run may live longer than the state that started it, the fixture treats the
// activity registry, not the state, as the sign that work is over.
class LivePhotoToolStateTest : public ScreenFixture
{
protected:
    QTemporaryDir library;
    std::unique_ptr<LivePhotoToolState> state;

    void SetUp() override
    {
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, library.path());
        PhotoLibraryAuthorization::storeAnswer(true);
        // Only the stills are made here; their movies follow below with different sizes and
        // lengths, so that the summary and the rows can tell the two items apart.
        for (const char *name : {"a", "b"}) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            ASSERT_TRUE(picture.save(library.filePath(QString::fromLatin1(name) + QStringLiteral(".jpg"))));
        }
        ASSERT_FALSE(TestClips::clip(library.path(), QStringLiteral("a.mov"), {.frames = 15, .tone = false}).isEmpty());
        QImage still(64, 48, QImage::Format_RGB32);
        still.fill(Qt::darkRed);
        ASSERT_TRUE(still.save(library.filePath(QStringLiteral("c.jpg"))));
        QFile broken(library.filePath(QStringLiteral("c.mp4")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no movie");
        broken.close();
        // Twelve frames at 15 a second last 0.8 s, which the item row shows as 0:00 because the
        // seconds are cut off and not rounded.
        ASSERT_FALSE(TestClips::clip(
            library.path(), QStringLiteral("b.mp4"), {.width = 96, .height = 64, .frames = 12, .tone = false})
                         .isEmpty());
        // Built last, once the folder, the consent answer and the files are in place.
        state = std::make_unique<LivePhotoToolState>(*m_history);
    }

    void TearDown() override
    {
        // A run that is still going would write to the history while the fixture is being taken
        // down, so the registry must be empty before anything is released.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, livePhotoStateTimeoutMs));
        state.reset();
        // The history names each recorded output, including those that resultPaths() dropped after
        // a change of kind or a failed run.
        for (const ProcessedItem &item : m_history->items())
            QFile::remove(item.filePath);
        Settings::standard().remove(PhotoLibrary::folderSettingKey);
        Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
    }

    QStringList stills(const QStringList &names) const
    {
        QStringList paths;
        for (const QString &name : names)
            paths << library.filePath(name);
        return paths;
    }

    // Demands that the state is busy as soon as load() returns. An empty list never gets busy, so
    // tests that clear the state call load({}) themselves.
    void load(const QStringList &names)
    {
        state->load(stills(names));
        ASSERT_TRUE(state->isBusy());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isBusy(); }, livePhotoStateTimeoutMs));
    }

    // Checks that the run starts at once and then waits for its end; whether it succeeded is left
    // to the caller.
    void exportAll()
    {
        state->exportAll();
        ASSERT_TRUE(state->isExporting());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isExporting(); }, livePhotoStateTimeoutMs));
    }
};

TEST_F(LivePhotoToolStateTest, LoadsEstimatesAndExportsEachKindWithARecordPerOutput)
{
    // The broken pair is placed in the middle, so b.jpg moves up to index 1. The feedback still
    // counts all three requested items.
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("c.jpg"), QStringLiteral("b.jpg")}));
    ASSERT_EQ(state->components().size(), 2u);
    EXPECT_FALSE(state->error());
    ASSERT_TRUE(state->feedback());
    EXPECT_EQ(state->feedback()->requestedCount, 3);
    EXPECT_EQ(state->feedback()->importedCount, 2);
    EXPECT_TRUE(state->components()[0].stillPath.startsWith(state->scratchFolder() + QLatin1Char('/')));
    const LivePhotoToolState::Summary summary = state->summary();
    // Width and height are the largest over all items: here both come from the 160×120 movie, as
    // the other is 96×64.
    EXPECT_EQ(summary.widest, 160);
    EXPECT_EQ(summary.tallest, 120);
    // The source size covers both halves of each pair, the still and the movie.
    EXPECT_EQ(summary.sourceBytes,
        state->components()[0].stillBytes + state->components()[0].videoBytes + state->components()[1].stillBytes
            + state->components()[1].videoBytes);
    const QStringList rows = state->itemRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("#2 · 0:00 · 96×64"))) << rows[1].toStdString();

    QSignalSpy results(state.get(), &LivePhotoToolState::resultsChanged);
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_EQ(state->resultPaths().size(), 2);
    // The signal comes once for the whole run and not once per item, so a listener sees the
    // complete list.
    EXPECT_EQ(results.size(), 1);
    for (size_t index = 0; index < 2; ++index)
        EXPECT_EQ(fileDigest(state->resultPaths()[int(index)]), fileDigest(state->components()[index].pairedVideoPath));
    EXPECT_EQ(m_history->items().size(), 2);

    const qint64 asVideo = state->estimatedBytes();
    state->setOutput(LivePhotoOutput::frame);
    EXPECT_TRUE(state->resultPaths().isEmpty()) << "another kind takes the result away";
    EXPECT_NE(state->estimatedBytes(), asVideo);
    // Half a second lies inside both movies, which last 1 s and 0.8 s.
    state->setFrameTime(0.5);
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_EQ(state->resultPaths().size(), 2);
    EXPECT_TRUE(QFileInfo(state->resultPaths()[0]).fileName().startsWith(QStringLiteral("video-frame-")));
    EXPECT_EQ(m_history->items().size(), 4);
    for (const ProcessedItem &item : m_history->items())
        EXPECT_EQ(item.toolID, QString::fromLatin1(LivePhotoToolState::toolID));

    // Nothing picked empties the state.
    state->load({});
    // There is no wait before this check: an empty load has to clear the items before it returns.
    EXPECT_TRUE(state->components().empty());
    EXPECT_FALSE(state->isBusy());
}

TEST_F(LivePhotoToolStateTest, NothingLoadableAndAMissingMovieAreErrors)
{
    // The spy is attached before the first load, so it also records the signal sent at the start
    // of a load, when no error was set yet.
    QSignalSpy errors(state.get(), &LivePhotoToolState::errorChanged);
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("c.jpg")}));
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_TRUE(state->components().empty());
    EXPECT_EQ(errors.size(), 2) << "taken away as the load starts, raised as it ends";
    // Called directly, since the helper would fail on a run that never starts. With no items the
    // call must do nothing.
    state->exportAll();
    EXPECT_FALSE(state->isExporting()) << "nothing to export";

    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_FALSE(state->error());
    // The first item stays intact and the second loses its movie, so the run fails after it has
    // already written and recorded one output.
    ASSERT_TRUE(QFile::remove(state->components()[1].pairedVideoPath));
    state->setOutput(LivePhotoOutput::gif);
    ASSERT_NO_FATAL_FAILURE(exportAll());
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->kind(), ProcessingError::Kind::unreadableFile);
    // Results are listed only when a run completes, so the one file written before the failure
    // shows up in the history and not here.
    EXPECT_TRUE(state->resultPaths().isEmpty());
    EXPECT_EQ(m_history->items().size(), 1) << "the first item stays written and recorded";
    state->dismissError();
    EXPECT_FALSE(state->error());
}

TEST_F(LivePhotoToolStateTest, LoadingWaitsForTheConsentAnswer)
{
    // Replaces the state from SetUp, which had found a stored answer, by one that has to ask.
    Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
    state = std::make_unique<LivePhotoToolState>(*m_history);
    ASSERT_EQ(state->authorization(), PhotoLibraryAuthorization::Status::notDetermined);
    QSignalSpy asked(state.get(), &LivePhotoToolState::consentRequested);
    state->load(stills({QStringLiteral("a.jpg")}));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(state->isBusy());
    // Gives work that may have been queued a chance to run; without this the next check could pass
    // merely because the event loop had not turned yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(state->components().empty()) << "nothing is read before the answer";

    // The answer resumes the load that was held back, with the paths given earlier; the test does
    // not call load() again.
    state->answerConsent(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isBusy(); }, livePhotoStateTimeoutMs));
    EXPECT_EQ(state->authorization(), PhotoLibraryAuthorization::Status::authorized);
    EXPECT_EQ(state->components().size(), 1u);

    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("b.jpg")}));
    EXPECT_EQ(asked.size(), 1) << "asked once";
}

TEST_F(LivePhotoToolStateTest, AnExportGoesOnWhenTheStateIsGone)
{
    ASSERT_NO_FATAL_FAILURE(load({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    const QString scratch = state->scratchFolder();
    // The helper is not used because it would wait for the end of the run. Here the state is
    // destroyed straight after the start, without letting the event loop run in between.
    state->exportAll();
    ASSERT_TRUE(state->isExporting());
    state.reset();
    EXPECT_TRUE(QFileInfo::exists(scratch)) << "the run keeps the paired movies";
    ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, livePhotoStateTimeoutMs));
    // Both records arrive although their state is gone, so the run must depend on the history and
    // not on the state.
    EXPECT_EQ(m_history->items().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(scratch)) << "the movies go with the run";
}

} // namespace
