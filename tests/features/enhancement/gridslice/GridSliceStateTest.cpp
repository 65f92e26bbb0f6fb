// The grid slice screen's state without widgets, over pictures made by the test, a real history
// file and the real tile cutter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/gridslice/GridSliceState.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int gridSliceStateWaitMs = 60000;

class GridSliceStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        GridSliceState::Hooks hooks;
        // The path is copied into the hook, so a run that goes on after its state is gone does not
        // reach back into the fixture.
        hooks.exporter = [out = outputs()] { return FileExportService(out); };
        // The flag is shared rather than copied, so a test can turn failing writes on after the
        // state has been built.
        hooks.fault = [fail = m_failWrites](int) { return *fail; };
        m_state = std::make_unique<GridSliceState>(*m_history, hooks);
    }
    void TearDown() override
    {
        // The state goes first, as its runs can outlive it. Then the pool drains, and the last
        // wait keeps the event loop turning until no activity is registered, so work does not
        // spill into the next test. A timeout there is ignored.
        m_state.reset();
        BackgroundCall::sharedPool().waitForDone();
        (void)QTest::qWaitFor([] { return DesktopActivityRegistry::shared().count() == 0; }, gridSliceStateWaitMs);
    }

    QString outputs() const { return m_folder.filePath(QStringLiteral("out")); }
    QString picture(const QString &name)
    {
        return ImageTestSupport::save(ImageTestSupport::photoLike({300, 200}, 5), m_folder.filePath(name), "jpeg");
    }
    void load(const QString &path)
    {
        // The spy is set up before the call so that the signal cannot be missed. A load that fails
        // ends in the same signal, so this also serves for unreadable files.
        QSignalSpy loaded(m_state.get(), &GridSliceState::loadFinished);
        m_state->load(path);
        EXPECT_TRUE(m_state->isBusy());
        ASSERT_TRUE(loaded.wait(gridSliceStateWaitMs));
    }
    void process()
    {
        QSignalSpy done(m_state.get(), &GridSliceState::processFinished);
        m_state->process();
        // The processing flag must be up as soon as the call returns, which stops the wait below
        // from standing idle on a run that never began.
        ASSERT_TRUE(m_state->isProcessing());
        ASSERT_TRUE(done.wait(gridSliceStateWaitMs));
    }

    std::shared_ptr<bool> m_failWrites = std::make_shared<bool>(false);
    std::unique_ptr<GridSliceState> m_state;
};

TEST_F(GridSliceStateTest, SlicesTheStagedPictureRecordsTheTilesAndASettingEmptiesTheResult)
{
    m_state->process();
    EXPECT_FALSE(m_state->isProcessing()) << "nothing runs without a picture";

    ASSERT_NO_FATAL_FAILURE(load(picture(QStringLiteral("a.jpg"))));
    ASSERT_TRUE(m_state->inputURL());
    // The state works on its own copy in the staging folder, not on the picked file.
    EXPECT_EQ(QFileInfo(*m_state->inputURL()).path(), m_state->stagingFolder());
    EXPECT_FALSE(m_state->previewImage().isNull());
    EXPECT_FALSE(m_state->isBusy());

    m_state->setGridName(QStringLiteral("grid-slice.grid.3x2"));
    EXPECT_EQ(m_state->currentGrid().columns, 3);
    EXPECT_EQ(m_state->currentGrid().rows, 2);
    ASSERT_NO_FATAL_FAILURE(process());
    EXPECT_EQ(m_state->outputs().size(), 6);
    // History gets one item per tile, not one per run: 3 x 2 makes six.
    EXPECT_EQ(m_history->items().size(), 6);
    for (const ProcessedItem &item : m_history->items())
        EXPECT_EQ(item.toolID, GridSliceState::toolID);

    // Created after the run, so it counts only what the setter sends. New setting and emptied
    // result together make one signal.
    QSignalSpy changes(m_state.get(), &GridSliceState::changed);
    m_state->setCropToSquare(false);
    EXPECT_TRUE(m_state->outputs().isEmpty());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 6) << "the tiles stay";
}

TEST_F(GridSliceStateTest, AnUnreadablePickAndAFailedRunKeepWhatWasThere)
{
    ASSERT_NO_FATAL_FAILURE(load(picture(QStringLiteral("a.jpg"))));
    ASSERT_NO_FATAL_FAILURE(process());
    const std::optional<QString> input = m_state->inputURL();
    const QStringList earlier = m_state->outputs();
    ASSERT_EQ(earlier.size(), 9);

    QFile text(m_folder.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    // The file has a picture's name but holds text, and its refusal must leave the earlier input
    // and tiles in place.
    ASSERT_NO_FATAL_FAILURE(load(text.fileName()));
    ASSERT_TRUE(m_state->error());
    EXPECT_EQ(m_state->error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_EQ(m_state->inputURL(), input);
    EXPECT_EQ(m_state->outputs(), earlier);
    m_state->clearError();
    EXPECT_FALSE(m_state->error());

    *m_failWrites = true;
    ASSERT_NO_FATAL_FAILURE(process());
    ASSERT_TRUE(m_state->error());
    EXPECT_EQ(m_state->error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_EQ(m_state->outputs(), earlier);
    // Still the nine items of the first run, since the failed one records nothing.
    EXPECT_EQ(m_history->items().size(), 9);
}

TEST_F(GridSliceStateTest, ARunOutlivesItsStateAndTheStagedCopyGoesAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(load(picture(QStringLiteral("a.jpg"))));
    const QString staging = m_state->stagingFolder();
    // Called directly, because the helper would wait for the end and leave nothing running to
    // outlive the state.
    m_state->process();
    ASSERT_TRUE(m_state->isProcessing());
    m_state.reset();
    // Nine items can only appear if the run finishes and records without its state. The staged
    // copy is the run's input, so its folder may go only afterwards.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_history->items().size() == 9; }, gridSliceStateWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(staging); }, gridSliceStateWaitMs));
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 9);
}

} // namespace
