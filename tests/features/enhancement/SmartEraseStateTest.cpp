// The smart erase screen's state without widgets, over real photos, the bundled model, a real
// history file and a real photo library folder.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "SmartEraseTestImages.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "features/enhancement/smarterase/SmartEraseRenderWorker.h"
#include "features/enhancement/smarterase/SmartEraseService.h"
#include "features/enhancement/smarterase/SmartEraseState.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int smartEraseStateTimeoutMs = 60000;

QStringList smartEraseStateFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

class SmartEraseStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_library = m_folder.filePath(QStringLiteral("library"));
        QDir().mkpath(m_library);
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, m_library);
        m_state = std::make_unique<SmartEraseState>(*m_history);
        m_outputs = FileExportService::liveDirectoryPath();
        m_outputsBefore = smartEraseStateFiles(m_outputs).size();
    }
    void TearDown() override
    {
        m_state.reset();
        BackgroundCall::sharedPool().waitForDone();
        Settings::standard().remove(PhotoLibrary::folderSettingKey);
    }

    QString photo(const char *name)
    {
        const QString path = m_folder.filePath(QLatin1String(name));
        EXPECT_TRUE(SmartEraseTestImages::gradient(320, 240).save(path, "JPEG", 90));
        return path;
    }
    // Loads `path` and waits for the load to end.
    void load(const QString &path)
    {
        QSignalSpy loaded(m_state.get(), &SmartEraseState::inputLoaded);
        m_state->load(path);
        ASSERT_TRUE(loaded.wait(smartEraseStateTimeoutMs));
    }
    void paintDot()
    {
        SmartEraseMask mask = m_state->mask();
        SmartEraseStroke dot;
        dot.points = {{0.5, 0.5}};
        mask.add(dot);
        m_state->setMask(mask);
    }
    void run()
    {
        QSignalSpy finished(m_state.get(), &SmartEraseState::processingFinished);
        m_state->beginProcessing();
        ASSERT_TRUE(m_state->isProcessing());
        ASSERT_TRUE(finished.wait(smartEraseStateTimeoutMs));
        EXPECT_FALSE(m_state->isProcessing());
    }
    int rows() const
    {
        int count = 0;
        for (const ProcessedItem &item : m_history->items())
            count += item.toolID == SmartEraseState::toolID ? 1 : 0;
        return count;
    }

    QString m_library;
    QString m_outputs;
    qsizetype m_outputsBefore = 0;
    std::unique_ptr<SmartEraseState> m_state;
};

} // namespace

TEST_F(SmartEraseStateTest, ErasesRecordsComparesContinuesSavesAndGivesUpTheModelWhenLeft)
{
    load(photo("photo.jpg"));
    ASSERT_TRUE(m_state->inputPath());
    EXPECT_EQ(QFileInfo(*m_state->inputPath()).absolutePath(), m_state->temporaryFolder());
    EXPECT_EQ(m_state->inputImage().size(), QSize(320, 240));
    EXPECT_FALSE(m_state->startAllowed());
    paintDot();
    SmartEraseMask undone = m_state->mask();
    undone.undo();
    m_state->setMask(undone);
    EXPECT_FALSE(m_state->startAllowed());
    undone.redo();
    m_state->setMask(undone);
    ASSERT_TRUE(m_state->startAllowed());

    QSignalSpy compared(m_state.get(), &SmartEraseState::comparisonChanged);
    run();
    ASSERT_TRUE(m_state->resultPath());
    const QString first = *m_state->resultPath();
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(m_state->comparison(), SmartEraseState::Comparison::result);
    ASSERT_TRUE(compared.wait(smartEraseStateTimeoutMs));
    EXPECT_EQ(m_state->resultImage().size(), QSize(320, 240));
    EXPECT_TRUE(m_state->showsResult());
    m_state->setShowsOriginal(true);
    EXPECT_FALSE(m_state->showsResult());
    m_state->setShowsOriginal(false);

    // Saving puts a copy into the library.
    QSignalSpy saved(m_state.get(), &SmartEraseState::exported);
    QSignalSpy saveEnded(m_state.get(), &SmartEraseState::exportFinished);
    m_state->exportResult();
    ASSERT_TRUE(saveEnded.wait(smartEraseStateTimeoutMs));
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(smartEraseStateFiles(m_library).size(), 1);

    // Continuing makes the result the photo; the model stays loaded between runs.
    QSignalSpy continued(m_state.get(), &SmartEraseState::inputLoaded);
    m_state->continueFromResult();
    ASSERT_TRUE(continued.wait(smartEraseStateTimeoutMs));
    EXPECT_EQ(m_state->inputPath(), first);
    EXPECT_TRUE(m_state->mask().isEmpty());
    EXPECT_FALSE(m_state->resultPath());
    EXPECT_EQ(m_state->comparison(), SmartEraseState::Comparison::original);
    const int loads = SmartEraseRenderWorker::shared().modelLoadCount();
    paintDot();
    run();
    EXPECT_EQ(SmartEraseRenderWorker::shared().modelLoadCount(), loads);

    // Leaving the screen gives up the model: the next run loads it again.
    m_state->leave();
    run();
    EXPECT_EQ(SmartEraseRenderWorker::shared().modelLoadCount(), loads + 1);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(smartEraseStateFiles(m_outputs).size(), m_outputsBefore + 3);
}

TEST_F(SmartEraseStateTest, FailedLoadsAndRunsKeepWhatWasThere)
{
    load(photo("photo.jpg"));
    const QString input = *m_state->inputPath();
    paintDot();

    // A damaged pick: the photo and its mask stay.
    const QString damaged = m_folder.filePath(QStringLiteral("broken.jpg"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF garbage");
    file.close();
    QStringList failures;
    onRaisedError(
        m_state->errors(), [&failures](const ProcessingError &error) { failures << error.errorDescription(); });
    load(damaged);
    EXPECT_EQ(failures, QStringList {ProcessingError(ProcessingError::Kind::mediaNotAvailable).errorDescription()});
    EXPECT_EQ(m_state->inputPath(), input);
    EXPECT_EQ(m_state->mask().strokes.size(), 1);

    // The copy gone before the run: no result, no row, no file.
    ASSERT_TRUE(QFile::remove(input));
    run();
    EXPECT_EQ(failures.size(), 2);
    EXPECT_FALSE(m_state->resultPath());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(smartEraseStateFiles(m_outputs).size(), m_outputsBefore);
}

TEST_F(SmartEraseStateTest, AMaskBesideThePhotoSaysSoInTheLanguageShown)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    load(photo("photo.jpg"));
    SmartEraseMask mask;
    SmartEraseStroke away;
    away.points = {{4.0, 4.0}};
    mask.add(away);
    m_state->setMask(mask);
    run();
    const std::optional<ProcessingError> &error = m_state->errors().error();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->descriptionWithDetail(), QStringLiteral("Paint over the area to erase first."));
    EXPECT_FALSE(m_state->resultPath());

    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    EXPECT_EQ(error->errorDescription(), SmartEraseError::emptyMask().errorDescription());
    EXPECT_NE(error->errorDescription(), QStringLiteral("Paint over the area to erase first."));
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(SmartEraseStateTest, AStateGoneMidRunLeavesNoFileAndNoRow)
{
    // The run erases an earlier result, which stays when the state's folder goes.
    load(photo("photo.jpg"));
    paintDot();
    run();
    QSignalSpy continued(m_state.get(), &SmartEraseState::inputLoaded);
    m_state->continueFromResult();
    ASSERT_TRUE(continued.wait(smartEraseStateTimeoutMs));
    paintDot();
    const QString folder = m_state->temporaryFolder();
    m_state->beginProcessing();
    ASSERT_TRUE(m_state->isProcessing());
    m_state.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    BackgroundCall::sharedPool().waitForDone();
    SmartEraseService::releaseCachedModel().waitForFinished();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(smartEraseStateFiles(m_outputs).size(), m_outputsBefore + 1);
    EXPECT_EQ(rows(), 1);
}
