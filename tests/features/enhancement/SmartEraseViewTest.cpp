/*
 * Drives the smart erase screen as a user would: a queued picker answer and a click load a photo,
 * a tap on the canvas paints a stroke, and the start button runs the erase on the background. The
 * tests then compare the view's state with what landed on disk and in the history store. Work
 * finishes asynchronously, so steps are separated by waits that keep the event loop turning. The
 * result folder is not the fixture's own, which is why files there are counted against a number
 * taken in SetUp.
 */
#include <QAccessible>
#include <QAbstractButton>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "platform/threading/BackgroundCall.h"
#include "SmartEraseTestImages.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/smarterase/SmartEraseCanvas.h"
#include "features/enhancement/smarterase/SmartEraseScrollView.h"
#include "features/enhancement/smarterase/SmartEraseService.h"
#include "features/enhancement/smarterase/SmartEraseState.h"
#include "features/enhancement/smarterase/SmartEraseView.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "support/ScreenFixture.h"

namespace {

// Hidden files are listed too, so a leftover whose name starts with a dot still changes the count.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Counts the history rows of this tool, so that rows of other tools do not disturb the expected
// numbers.
int smartEraseRows(ProcessingHistoryStore &store)
{
    int rows = 0;
    for (const ProcessedItem &item : store.items())
        rows += item.toolID == QLatin1String("smart-erase") ? 1 : 0;
    return rows;
}

// Gives each test a shown view over a temporary photo library. The view is held by pointer so that
// a test can destroy it midway and look at what remains.
class SmartEraseScreen : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // With no valid temporary folder the paths below would point elsewhere, so setup stops
        // here.
        ASSERT_TRUE(m_folder.isValid());
        m_library = m_folder.filePath(QStringLiteral("library"));
        QDir().mkpath(m_library);
        // The language and the library folder are set before the view is built, so it finds them
        // from its first read.
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, m_library);
        m_view = std::make_unique<SmartEraseView>(*m_history);
        m_view->resize(700, 900);
        m_view->show();
        m_outputs = FileExportService::liveDirectoryPath();
        // The starting count makes later checks relative: three runs must give this number plus
        // three, whatever was there already.
        m_outputsBefore = filesIn(m_outputs).size();
    }
    void TearDown() override
    {
        // The order matters: the view goes first, then the pool drains, and the settings are
        // removed after that, so running work does not see them change.
        m_view.reset();
        BackgroundCall::sharedPool().waitForDone();
        Settings::standard().remove(QStringLiteral("app.language"));
        Settings::standard().remove(PhotoLibrary::folderSettingKey);
        // Empties the record of answered boxes so that the next test starts its own count at zero.
        MessageBoxes::takeAnsweredBoxes();
    }

    // Picks the photo at `path` through the picker.
    void pick(const QString &path)
    {
        // The answer is queued before the click, because the click is what opens the picker that
        // consumes it.
        PhotoPickerDialog::queueAnswer({path});
        m_view->pickerButton()->click();
        // A path alone is not enough, since loading may still be going on. With a photo already
        // loaded, the path part of this condition holds from the start, so it proves a pick only
        // on a fresh view.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->state().inputPath() && !m_view->state().isBusy(); }, 20000));
    }
    void tapCentre()
    {
        // The events go to the innermost viewport, the widget that receives the mouse, and their
        // position is in its coordinates.
        QWidget *surface = m_view->canvas()->viewport()->viewport();
        const QPointF centre = QRectF(surface->rect()).center();
        // A tap is a press with the left button held, followed by a release with no button held.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, centre, surface->mapToGlobal(centre), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &event);
        }
    }
    void run()
    {
        ASSERT_TRUE(m_view->state().startAllowed());
        m_view->startButton()->click();
        // Waits for the end of processing, whether it succeeded or not; callers look at resultPath
        // to tell the two apart.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->state().isProcessing(); }, 60000));
    }
    QString photo(int width, int height, const char *name = "photo.jpg")
    {
        const QString path = m_library + QLatin1Char('/') + QLatin1String(name);
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a QString.
        EXPECT_TRUE(SmartEraseTestImages::gradient(width, height).save(path, "JPEG", 90));
        return path;
    }

    QString m_library;
    QString m_outputs;
    qsizetype m_outputsBefore = 0;
    std::unique_ptr<SmartEraseView> m_view;
};

} // namespace

TEST_F(SmartEraseScreen, LargePickShowsReducedAndErasesFullSize)
{
    pick(photo(3072, 2048));
    // The longer side is reduced to 2048: 2048 x 2048 / 3072 = 1365.3, so the height becomes 1365.
    EXPECT_EQ(m_view->state().inputImage().size(), QSize(2048, 1365));
    // A photo without a stroke leaves nothing to erase, so start stays disabled until the tap.
    ASSERT_TRUE(m_view->startButton()->isActionDisabled());
    tapCentre();
    EXPECT_FALSE(m_view->startButton()->isActionDisabled());
    run();
    ASSERT_TRUE(m_view->state().resultPath());
    // The result has the size of the picked file, not of the reduced image on screen. QImageReader
    // takes the size from the file without decoding the pixels here.
    EXPECT_EQ(QImageReader(*m_view->state().resultPath()).size(), QSize(3072, 2048));
    EXPECT_EQ(m_view->state().comparison(), SmartEraseState::Comparison::result);

    // A screen reader's toggle on the original's segment shows it as a click does.
    const QString original = AppLocalization::string(SmartEraseState::rawValue(SmartEraseState::Comparison::original));
    QAbstractButton *segment = nullptr;
    // The segment has no object name to search for here, so it is found by its localized text
    // among the checkable buttons.
    for (QAbstractButton *button : m_view->findChildren<QAbstractButton *>())
        if (button->isCheckable() && button->text() == original)
            segment = button;
    ASSERT_NE(segment, nullptr);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(segment);
    ASSERT_TRUE(access && access->actionInterface());
    access->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_view->state().comparison(), SmartEraseState::Comparison::original);
}

TEST_F(SmartEraseScreen, RunsRecordChainAndSave)
{
    pick(photo(640, 480));
    const QString input = *m_view->state().inputPath();
    tapCentre();
    run();
    // A missing result becomes an empty string instead of an invalid dereference; two failed runs
    // would then be equal and fail the comparison below.
    const QString first = m_view->state().resultPath().value_or(QString());
    run();
    const QString second = m_view->state().resultPath().value_or(QString());
    EXPECT_NE(first, second);
    // A second run starts from the same input; the result replaces it only through
    // continueFromResult.
    EXPECT_EQ(*m_view->state().inputPath(), input);
    EXPECT_EQ(smartEraseRows(*m_history), 2);

    // Two saves: two new files in the library, the result untouched.
    const qsizetype libraryBefore = filesIn(m_library).size();
    for (int i = 0; i < 2; ++i) {
        // Every export ends in a message box, so an answer is queued for each one before it
        // starts.
        MessageBoxes::queueAnswer(QMessageBox::Ok);
        m_view->state().exportResult();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->state().isExporting(); }, 10000));
    }
    EXPECT_EQ(filesIn(m_library).size(), libraryBefore + 2);
    const QList<MessageBoxes::Shown> boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Export New Image"));

    // Continuing takes the result as the new photo.
    m_view->state().continueFromResult();
    // The path is compared with the second result, because the old input path is set as well and
    // would satisfy a plain check for a value.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_view->state().inputPath() == second && !m_view->state().isBusy(); }, 10000));
    EXPECT_TRUE(m_view->state().mask().strokes.isEmpty());
    EXPECT_FALSE(m_view->state().resultPath());
    EXPECT_EQ(m_view->state().comparison(), SmartEraseState::Comparison::original);
    EXPECT_EQ(m_view->state().inputImage().size(), QSize(640, 480));
    tapCentre();
    run();
    EXPECT_EQ(smartEraseRows(*m_history), 3);
    // Three runs leave three files here. The two exports went to the library and do not count.
    EXPECT_EQ(filesIn(m_outputs).size(), m_outputsBefore + 3);
}

// Destroys the view while a run is in progress and checks that the run leaves no output and no
// history row.
TEST_F(SmartEraseScreen, LeavingMidRunLeavesNoFileAndNoRow)
{
    pick(photo(1600, 1200));
    tapCentre();
    m_view->startButton()->click();
    ASSERT_TRUE(m_view->state().isProcessing());
    m_view.reset();
    // Background work has to end before the counts, or a file written late would be missed.
    BackgroundCall::sharedPool().waitForDone();
    SmartEraseService::releaseCachedModel().waitForFinished();
    // Gives completions posted to this thread their chance to run; one that still wrote a row
    // would then show in the count.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(filesIn(m_outputs).size(), m_outputsBefore);
    EXPECT_EQ(smartEraseRows(*m_history), 0);
}

TEST_F(SmartEraseScreen, TemporaryCopiesArePrivateAndGoWithTheScreen)
{
    pick(photo(300, 200));
    const QString folder = m_view->state().temporaryFolder();
    const QStringList copies = filesIn(folder);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().startsWith(QStringLiteral("smart-erase-input-")));
    const QFileInfo copy(QDir(folder).filePath(copies.first()));
    // Masks out the group and other bits for reading and writing; the result must be empty, so
    // owner bits are free to vary.
    EXPECT_EQ(copy.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    m_view.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(SmartEraseScreen, DamagedPickShowsErrorAndKeepsState)
{
    const QString damaged = m_library + QStringLiteral("/broken.jpg");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes begin like a JPEG but hold no image, so the failure comes from decoding and not
    // from a missing file.
    file.write("\xFF\xD8\xFF garbage");
    file.close();
    PhotoPickerDialog::queueAnswer({damaged});
    m_view->pickerButton()->click();
    // Looks the error view up afresh on each call, since it need not exist until the load has
    // failed.
    const auto errorView
        = [&] { return m_view->findChild<ProcessingErrorView *>(QStringLiteral("smart-erase-error")); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorView() && !m_view->state().isBusy(); }, 10000));
    EXPECT_FALSE(m_view->state().inputPath());
    // The failure is shown inside the screen, so no message box may have been answered.
    EXPECT_TRUE(MessageBoxes::takeAnsweredBoxes().isEmpty());
}

TEST_F(SmartEraseScreen, TestingArgumentOpensTheTealPhotoWithOneDot)
{
    m_view->state().prepareUITestingPhoto({QStringLiteral("-ui-testing-smart-erase-ready")});
    ASSERT_EQ(m_view->state().inputImage().size(), QSize(120, 80));
    // The centre pixel of 120 x 80. The channels are compared with each other rather than with an
    // exact colour.
    const QColor teal = m_view->state().inputImage().pixelColor(60, 40);
    EXPECT_GT(teal.blue(), teal.red());
    EXPECT_GT(teal.green(), teal.red());
    ASSERT_EQ(m_view->state().mask().strokes.size(), 1);
    // Stroke points are fractions of the image, so 0.5, 0.5 is its centre.
    EXPECT_EQ(m_view->state().mask().strokes.first().points.first(), (SmartEraseStroke::Point {0.5, 0.5}));
    EXPECT_DOUBLE_EQ(m_view->state().mask().strokes.first().width, 0.06);
    EXPECT_FALSE(m_view->startButton()->isActionDisabled());
    EXPECT_EQ(m_view->canvas()->mask(), m_view->state().mask());
    // The hint under the start button is this screen's own, not the redaction editor's.
    QStringList shown;
    for (const QLabel *label : m_view->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(AppLocalization::string("smart-erase.scroll-hint")));
    EXPECT_FALSE(shown.contains(AppLocalization::string("editor.scroll-hint")));
    // A second showing changes nothing.
    const QString path = *m_view->state().inputPath();
    // The same argument again must not replace the photo, which an unchanged input path shows.
    m_view->state().prepareUITestingPhoto({QStringLiteral("-ui-testing-smart-erase-ready")});
    EXPECT_EQ(*m_view->state().inputPath(), path);
}
