// The crop and resize screen's state without widgets, over a real photo, a real history file and
// the real export.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <functional>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageresize/ImageResizeState.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int resizeStateTimeoutMs = 20000;

// Holds an ImageResizeState wired to the history and folder of ScreenFixture, with exports going
// to a subfolder of its own. Tests set the size texts, start a run and turn the event loop until
// the state is idle.
class ImageResizeStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_input = ImageTestSupport::save(
            ImageTestSupport::quadrants(QSize(200, 100)), m_folder.filePath(QStringLiteral("resize-input.png")), "png");
        m_state = std::make_unique<ImageResizeState>(*m_history, [this] { return FileExportService(outDir()); });
    }
    void TearDown() override
    {
        // The state goes first and the shared pool is drained after it, so no job is still writing
        // when the fixture's folder is removed.
        m_state.reset();
        BackgroundCall::sharedPool().waitForDone();
    }

    QString outDir() const { return m_folder.filePath(QStringLiteral("out")); }
    QStringList outputs() const { return QDir(outDir()).entryList(QDir::Files | QDir::Hidden); }
    void setSizes(const QString &width, const QString &height)
    {
        m_state->setWidthText(width);
        m_state->setHeightText(height);
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return !m_state->isProcessing(); }, resizeStateTimeoutMs);
    }
    // Collects the kinds of the errors raised while the action runs. The handler is cut off as
    // soon as the action returns, so an action that starts background work has to wait for its end
    // itself.
    QList<ProcessingError::Kind> failuresOf(const std::function<void()> &action)
    {
        QList<ProcessingError::Kind> kinds;
        const auto connection
            = onRaisedError(m_state->errors(), [&](const ProcessingError &error) { kinds.append(error.kind()); });
        action();
        QObject::disconnect(connection);
        return kinds;
    }

    std::unique_ptr<ImageResizeState> m_state;
    QString m_input;
};

} // namespace

TEST_F(ImageResizeStateTest, APickedPhotoRunsToOneRecordedJpegThatAnEditTakesAway)
{
    QSignalSpy pictures(m_state.get(), &ImageResizeState::pictureChanged);
    ASSERT_TRUE(m_state->load(m_input));
    EXPECT_EQ(pictures.count(), 1);
    EXPECT_EQ(m_state->geometry().width, QStringLiteral("200"));
    EXPECT_EQ(m_state->geometry().height, QStringLiteral("100"));
    EXPECT_EQ(m_state->originalPixelSize(), QSizeF(200, 100));
    ASSERT_TRUE(m_state->inputPath());
    // The state works on a copy in its own temporary folder, not on the file that was picked.
    EXPECT_EQ(QFileInfo(*m_state->inputPath()).absolutePath(), m_state->temporaryFolder());

    QSignalSpy results(m_state.get(), &ImageResizeState::resultChanged);
    setSizes(QStringLiteral("+80"), QStringLiteral("60"));
    m_state->startResize();
    EXPECT_TRUE(m_state->isProcessing());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(m_state->resultPath());
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(QImage(*m_state->resultPath()).size(), QSize(80, 60));
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("image-resize"));

    m_state->rotateClockwise();
    // A turn changes what would be exported, so the old result is dropped, with a second signal
    // for it. The shown size swaps from 200 by 100 to 100 by 200.
    EXPECT_FALSE(m_state->resultPath());
    EXPECT_EQ(results.count(), 2);
    EXPECT_EQ(m_state->geometry().displayedSize, QSizeF(100, 200));

    // The path has to be read before the reset, because destroying the state is what removes the
    // folder.
    const QString folder = m_state->temporaryFolder();
    m_state.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ImageResizeStateTest, SizesThatAreNotWholeNumbersOrNoPhotoRunNothing)
{
    m_state->startResize();
    EXPECT_FALSE(m_state->isProcessing()) << "no photo";
    ASSERT_TRUE(m_state->load(m_input));
    for (const char *text : {"", "12a", " 5", "1080.5", "inf", "1e300"}) {
        setSizes(QString::fromLatin1(text), QStringLiteral("100"));
        // The reason is what the screen can show, but startResize must also refuse by itself when
        // called anyway.
        EXPECT_FALSE(m_state->runBlockReason().isEmpty()) << text;
        m_state->startResize();
        EXPECT_FALSE(m_state->isProcessing()) << text;
    }
}

TEST_F(ImageResizeStateTest, OutOfRangeSizesFailAndEndTheBusyState)
{
    ASSERT_TRUE(m_state->load(m_input));
    for (const char *text : {"0", "-5", "5000"}) {
        setSizes(QString::fromLatin1(text), QStringLiteral("100"));
        // The block reason covers only texts that are not whole numbers. A size out of range
        // passes it and is refused by the run, as a raised error.
        EXPECT_TRUE(m_state->runBlockReason().isEmpty()) << text;
        const QList<ProcessingError::Kind> failures = failuresOf([this] {
            m_state->startResize();
            // An ASSERT inside a lambda leaves only the lambda, so the comparison below still runs
            // after a timeout.
            ASSERT_TRUE(waitIdle());
        });
        EXPECT_EQ(failures, QList<ProcessingError::Kind> {ProcessingError::Kind::invalidImageDimensions}) << text;
    }
    EXPECT_FALSE(m_state->resultPath());
    EXPECT_TRUE(m_history->items().isEmpty());
}

TEST_F(ImageResizeStateTest, AnExportWrittenAfterTheScreenWentIsStillRecorded)
{
    ASSERT_TRUE(m_state->load(m_input));
    setSizes(QStringLiteral("50"), QStringLiteral("50"));
    m_state->startResize();
    // Waiting on the pool blocks this thread without handling events, so the job has finished
    // while its completion is still undelivered. Destroying the state now is the case under test:
    // the file stays, and its history row must appear once the event loop turns.
    BackgroundCall::sharedPool().waitForDone();
    m_state.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_history->items().size() == 1; }, resizeStateTimeoutMs));
    ASSERT_EQ(outputs().size(), 1);
    EXPECT_EQ(QImage(QDir(outDir()).filePath(outputs().constFirst())).size(), QSize(50, 50));
}

TEST_F(ImageResizeStateTest, OnlyTheLatestRunReportsAndEarlierOnesLeaveNothing)
{
    ASSERT_TRUE(m_state->load(m_input));
    QSignalSpy results(m_state.get(), &ImageResizeState::resultChanged);
    setSizes(QStringLiteral("50"), QStringLiteral("50"));
    m_state->startResize();
    setSizes(QStringLiteral("70"), QStringLiteral("40"));
    // The second start comes while the first run is still unreported, so the first must end
    // without a result, a history row or a file.
    m_state->startResize();
    // Both jobs have written; from here on files only go.
    BackgroundCall::sharedPool().waitForDone();
    // The end of the busy state and the removal of the first run's file may come in either order,
    // so the wait asks for both.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !m_state->isProcessing() && outputs().size() == 1; }, resizeStateTimeoutMs));
    ASSERT_TRUE(m_state->resultPath());
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(QImage(*m_state->resultPath()).size(), QSize(70, 40));
    EXPECT_EQ(m_history->items().size(), 1);
}

TEST_F(ImageResizeStateTest, AFileThatIsNoPictureKeepsTheCurrentPhoto)
{
    ASSERT_TRUE(m_state->load(m_input));
    const std::optional<QString> kept = m_state->inputPath();
    const QString note = m_folder.filePath(QStringLiteral("note.jpg"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    for (const QString &path : {note, m_folder.filePath(QStringLiteral("missing.jpg"))}) {
        // Starts as true so that the false checked below can only come from load.
        bool taken = true;
        // The error is raised before load returns, so no wait is needed here.
        EXPECT_EQ(failuresOf([&] { taken = m_state->load(path); }),
            QList<ProcessingError::Kind> {ProcessingError::Kind::mediaNotAvailable})
            << path.toStdString();
        EXPECT_FALSE(taken);
        EXPECT_EQ(m_state->inputPath(), kept);
    }
    // One file means that the refused pictures left no copy beside the current photo.
    EXPECT_EQ(QDir(m_state->temporaryFolder()).entryList(QDir::Files).size(), 1);
}

TEST_F(ImageResizeStateTest, AFullScreenCommitTakesTheResultAwayOnlyWhenTheOutputChanges)
{
    ASSERT_TRUE(m_state->load(m_input));
    m_state->startResize();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(m_state->resultPath());
    // Watching from before the zoom commit makes the count of one below also show that a zoom
    // alone reports no turn.
    QSignalSpy turns(m_state.get(), &ImageResizeState::rotationChanged);

    m_state->commitFullScreenEdit([](CropGeometry &geometry) { geometry.zoomScale = 2; });
    EXPECT_TRUE(m_state->resultPath()) << "a zoom alone";
    EXPECT_TRUE(m_state->geometry().isUpdatingDimensionsFromCrop);
    // The commit raises this flag and it drops only after the event loop has turned, so the next
    // commit waits for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_state->geometry().isUpdatingDimensionsFromCrop; }));

    m_state->commitFullScreenEdit([](CropGeometry &geometry) { geometry.rotationTurns = 1; });
    EXPECT_FALSE(m_state->resultPath());
    EXPECT_EQ(turns.count(), 1);
    EXPECT_EQ(m_state->geometry().rotationTurns, 1);
}
