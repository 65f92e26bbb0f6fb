// The format conversion screen's state without widgets, over images drawn and staged by the
// test, a real history file and the real conversion engine.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "../ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "features/conversion/imageformat/ImageFormatConversionState.h"
#include "platform/image/ImageFormats.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int formatStateTimeoutMs = 120000;

// The state is held by pointer so that a test can destroy it in the middle of a run.
class ImageFormatStateRun : public ScreenFixture
{
protected:
    std::unique_ptr<ImageFormatConversionState> state = std::make_unique<ImageFormatConversionState>(*m_history);
    int drawn = 0;

    void SetUp() override { ImageFormats::ensureRegistered(); }
    void TearDown() override
    {
        // A run can outlive its state and still write to the history, so the fixture waits for the
        // registry to empty before its members and the base go. If the wait fails, the reset below
        // is skipped and the member's destructor does that work.
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, formatStateTimeoutMs));
        state.reset();
    }

    // `count` photos drawn here, staged as the import card stages them.
    std::shared_ptr<DesktopImageImportSession> staged(int count)
    {
        QStringList paths;
        // drawn carries on from call to call while i counts only this one, so a second batch in
        // the same test gets new file names and new seeds and does not overwrite the first.
        for (int i = 0; i < count; ++i, ++drawn)
            paths << ImageTestSupport::save(ImageTestSupport::photoLike(QSize(120, 90), quint32(drawn + 1)),
                m_folder.filePath(QStringLiteral("photo-%1.png").arg(drawn)), "png");
        DesktopImageImportService::Limits limits;
        limits.maxImageCount = count;
        return DesktopImageImportService::stage(paths, limits, m_folder.path());
    }

    // The spy is in place before the run starts, so the end signal cannot be missed. Its wait()
    // runs the event loop, and the state must already be idle when the signal has been received.
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT here would otherwise
    // end only the helper.
    void convert()
    {
        QSignalSpy finished(state.get(), &ImageFormatConversionState::runFinished);
        state->convert();
        ASSERT_TRUE(state->isProcessing());
        ASSERT_TRUE(finished.wait(formatStateTimeoutMs));
        ASSERT_FALSE(state->isProcessing());
    }
};

} // namespace

TEST_F(ImageFormatStateRun, ConvertsTheStagedImagesRecordsThemAndAFormatChangeEmptiesTheResults)
{
    const std::shared_ptr<DesktopImageImportSession> first = staged(2);
    // The second argument says whether to append: false replaces the images, true adds to them, so
    // two and then one make three, with the first two still in front.
    state->importSession(first, false);
    state->importSession(staged(1), true);
    ASSERT_EQ(state->inputURLs().size(), 3);
    EXPECT_EQ(state->inputURLs().mid(0, 2), first->urls());
    // Sessions are held per import, not per image: three images, two sessions.
    EXPECT_EQ(state->desktopImports().size(), 2u);
    EXPECT_GT(state->existingBytes(), first->totalBytes());

    // The format is set before the run because changing it afterwards discards the results, as
    // shown further down.
    state->setFormat(ImageOutputFormat::png);
    ASSERT_NO_FATAL_FAILURE(convert());
    ASSERT_EQ(state->results().size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(state->results()[i].inputPath, state->inputURLs()[i]);
        // The output path is optional and must be checked before the lines below read it.
        ASSERT_TRUE(state->results()[i].outputPath);
        EXPECT_TRUE(state->results()[i].outputPath->endsWith(QStringLiteral(".png")));
        EXPECT_TRUE(QFileInfo::exists(*state->results()[i].outputPath));
    }
    EXPECT_EQ(m_history->items().size(), 3);
    EXPECT_FALSE(state->error());

    // Created after the run, so it counts only what the change of format sends: one signal.
    QSignalSpy results(state.get(), &ImageFormatConversionState::resultsChanged);
    state->setFormat(ImageOutputFormat::jpeg);
    EXPECT_TRUE(state->results().isEmpty());
    EXPECT_EQ(results.count(), 1);
    state->importSession(staged(1), false);
    EXPECT_EQ(state->inputURLs().size(), 1) << "a pick replaces the images";
    EXPECT_EQ(state->desktopImports().size(), 1u);
}

TEST_F(ImageFormatStateRun, AFailedHistorySaveKeepsTheResultsWithoutAWord)
{
    state->importSession(staged(2), false);
    // Refused only after staging, so the images are in place and the conversion can still write
    // its files.
    refuseHistoryWrites(historyPath());
    ASSERT_NO_FATAL_FAILURE(convert());
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_FALSE(state->error());
    ASSERT_EQ(state->results().size(), 2);
    for (const ImageFormatConversionEntry &entry : state->results())
        EXPECT_TRUE(entry.outputPath && QFileInfo::exists(*entry.outputPath)) << "the written files are kept";
}

TEST_F(ImageFormatStateRun, ARunOutlivesItsStateAndKeepsItsImagesUntilItEnds)
{
    state->importSession(staged(3), false);
    // Copied now, because the state is gone by the time the paths are needed.
    const QStringList inputs = state->inputURLs();
    state->convert();
    // The run must still be going when the state is destroyed, or the test would show nothing.
    ASSERT_TRUE(state->isProcessing());
    EXPECT_FALSE(DesktopActivityRegistry::shared().isEmpty());
    state.reset();
    // With the state gone there is no end signal to wait for, so the registry tells when the run
    // is over.
    ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, formatStateTimeoutMs));
    // The run itself writes the records, without its state, and three items mean that no staged
    // file was removed too early.
    EXPECT_EQ(m_history->items().size(), 3) << "every image was still there to convert";
    // The files may go slightly after the activity has left the registry, so this is polled and
    // not checked once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(inputs.first()); }, formatStateTimeoutMs))
        << "the staged images go once the run has ended";
}
