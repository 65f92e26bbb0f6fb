// The text encoding screen's state without widgets, over real files, a real history file and
// the real engine.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "platform/threading/BackgroundCall.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/textencoding/TextEncodingConverterState.h"
#include "platform/text/TextCodec.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr int encodingStateTimeoutMs = 60000;
const QString encodingStateChinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95");

// Adds a folder for source files and a state bound to the base fixture's history. The tests pick a
// file, convert it and then look at three places that must agree: the state, the export folder and
// the history.
class TextEncodingStateRun : public ScreenFixture
{
protected:
    QTemporaryDir files;
    std::unique_ptr<TextEncodingConverterState> state;

    void SetUp() override
    {
        // The export folder is not private to one test. It is emptied before and after each test
        // because exported() counts whatever lies in it.
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        state = std::make_unique<TextEncodingConverterState>(*m_history);
    }
    void TearDown() override
    {
        // Background work must have ended before the state goes and the export folder is cleared,
        // or a conversion still running could write into the folder afterwards.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, encodingStateTimeoutMs));
        state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        writeTestFile(path, bytes);
        return path;
    }
    void choose(const QString &path)
    {
        // The spy is connected before the call because the signal is expected during selectFile
        // itself, as is the loading flag. Only the end of loading is waited for.
        QSignalSpy loading(state.get(), &TextEncodingConverterState::loadingStarted);
        state->selectFile(path);
        EXPECT_EQ(loading.size(), 1);
        EXPECT_TRUE(state->isLoading());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isLoading(); }, encodingStateTimeoutMs));
    }
    void convertAndWait()
    {
        state->convert();
        EXPECT_TRUE(state->isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isProcessing(); }, encodingStateTimeoutMs));
    }
    // Hidden files are listed too, so a partial output under a dot name would also count as a
    // leftover.
    QStringList exported() const
    {
        return QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files | QDir::Hidden);
    }
};

} // namespace

TEST_F(TextEncodingStateRun, SamplesChooseTheSourceAndAConversionIsRecorded)
{
    choose(write(QStringLiteral("notes.txt"), *TextCodec::encode(encodingStateChinese, "gb18030")));
    EXPECT_FALSE(state->samples().isEmpty());
    EXPECT_EQ(state->sourceEncoding(), SupportedEncoding::gb18030);
    EXPECT_EQ(state->previewText(), encodingStateChinese);

    // Another sample moves the source and the preview; the menu moves them back.
    state->selectSample(SupportedEncoding::big5);
    EXPECT_EQ(state->sourceEncoding(), SupportedEncoding::big5);
    // The same bytes read as Big5 give a different text, which proves that the preview was decoded
    // again and not just relabelled.
    EXPECT_NE(state->previewText(), encodingStateChinese);
    EXPECT_EQ(state->haptics().count(HapticFeedback::Event::selection), 1);
    state->setSourceEncoding(SupportedEncoding::gb18030);

    state->setTargetEncoding(SupportedEncoding::utf8);
    convertAndWait();
    ASSERT_TRUE(state->resultURL().has_value());
    QFile output(*state->resultURL());
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), encodingStateChinese.toUtf8());
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, TextEncodingConverterState::toolID);
    EXPECT_EQ(state->haptics().count(HapticFeedback::Event::success), 1);

    // Another target forgets the result and keeps the file.
    state->setTargetEncoding(SupportedEncoding::big5);
    // Only the state lets go of the result. The exported file stays on disk, so the folder still
    // holds one file.
    EXPECT_FALSE(state->resultURL().has_value());
    EXPECT_EQ(exported().size(), 1);
}

TEST_F(TextEncodingStateRun, AVanishedSourceFailsWithoutAFileOrARecord)
{
    const QString source = write(QStringLiteral("gone.txt"), *TextCodec::encode(encodingStateChinese, "gb18030"));
    choose(source);
    // The file goes after it was loaded and previewed, so the conversion has to open the source
    // again and fail there.
    ASSERT_TRUE(QFile::remove(source));
    QList<ProcessingError::Kind> failures;
    // The listener is attached before the conversion starts so that no error is missed. Comparing
    // with a list of one element also proves that the failure is raised once, not repeatedly.
    onRaisedError(state->errors(), [&](const ProcessingError &error) { failures.append(error.kind()); });
    convertAndWait();
    EXPECT_EQ(failures, QList {ProcessingError::Kind::unreadableFile});
    EXPECT_FALSE(state->resultURL().has_value());
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
}

TEST_F(TextEncodingStateRun, TheQuitPromptCancelsAConversionAndLeavesNothing)
{
    choose(write(QStringLiteral("big.txt"), QByteArray(4 * 1024 * 1024, 'x')));
    state->convert();
    ASSERT_EQ(DesktopActivityRegistry::shared().count(), 1);
    // No events are processed between the start and the cancel, so the state cannot have handled
    // an end of the conversion yet. Cancelling must count as neither a success nor a record.
    DesktopActivityRegistry::shared().cancelAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isProcessing(); }, encodingStateTimeoutMs));
    EXPECT_FALSE(state->resultURL().has_value());
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
}

TEST_F(TextEncodingStateRun, OnlyTheNewestFileLands)
{
    // The first file's whole 8 MB are read for detection, so it ends after the second.
    const QString first = write(QStringLiteral("big.log"), QByteArray(8 * 1024 * 1024, 'x'));
    const QString second = write(QStringLiteral("gbk.txt"), *TextCodec::encode(encodingStateChinese, "gb18030"));
    // Not waited for: the second choice has to overtake a load that is still running.
    state->selectFile(first);
    choose(second);
    // Lets the first file's background read finish, and the next line delivers its queued outcome.
    // Without both steps the checks could pass simply because the outdated answer had not arrived
    // yet.
    BackgroundCall::sharedPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(state->fileURL(), second);
    EXPECT_EQ(state->sourceEncoding(), SupportedEncoding::gb18030);
    EXPECT_EQ(state->previewText(), encodingStateChinese);
}
