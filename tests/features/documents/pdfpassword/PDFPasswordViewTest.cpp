// The PDF password screen over a real history file, real PDFs and the real engine.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdfpassword/PDFPasswordState.h"
#include "features/documents/pdfpassword/PDFPasswordView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

using namespace PdfTestSupport;

namespace {

// Upper limit for each wait, in milliseconds. The waits return as soon as their condition holds,
// so a passing test does not spend this time.
constexpr int passwordViewTimeoutMs = 60000;

// Builds a fresh screen over the base fixture's history store for each test. The helpers act as a
// user would: load a file, type into the fields, press the button. Tests then compare the state,
// the export folder and the history. The ASSERT lines inside a helper leave that helper and not
// the calling test, so a test goes on after a failed load or run.
class PasswordScreen : public ScreenFixture
{
protected:
    std::unique_ptr<PDFPasswordView> view;
    QString exportFolder;

    void SetUp() override
    {
        // Set before the view is built so that its texts are made in English. The settings are
        // shared, which is why TearDown removes the key again.
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        exportFolder = FileExportService::liveDirectoryPath();
        // Tests count the files in this folder, so outputs of earlier tests have to go first.
        QDir(exportFolder).removeRecursively();
        view = std::make_unique<PDFPasswordView>(*m_history);
        view->resize(900, 1400);
        view->show();
    }
    void TearDown() override
    {
        // Closes an alert that is still open while the view that contains it is alive; only then
        // is the view destroyed.
        if (auto *errorView = view->findChild<ProcessingErrorView *>(); errorView && errorView->alert())
            errorView->alert()->reject();
        view.reset();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    // Writes a plain PDF with the given number of empty-default pages into the temporary folder. A
    // name used twice in one test would refer to the same path.
    QString writePdf(const QString &name, int pages = 2)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, simplePdf(QList<RawPage>(pages)));
        return path;
    }
    void load(const QString &path)
    {
        view->state().importPDF(path);
        // The import finishes later, so this waits for the path to arrive. If that path is already
        // the input, the condition holds at once and the wait proves nothing, so consecutive loads
        // need different files.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().inputPath() == path; }, passwordViewTimeoutMs));
    }
    QLineEdit *field(const char *name) const { return view->findChild<QLineEdit *>(QLatin1String(name)); }
    // Fills both fields. Leaving out the confirmation empties that field; it does not keep the
    // earlier text.
    void type(const QString &password, const QString &confirmation = {})
    {
        for (auto [name, text] :
            {std::pair {"pdf-password-field", password}, std::pair {"pdf-password-confirmation", confirmation}}) {
            field(name)->setText(text);
        }
    }
    // Looks through all buttons with this name and returns the first visible one, since the screen
    // may hold several. Returns null when none is visible, which run() checks before it clicks.
    PrimaryToolActionButton *runButton() const
    {
        for (auto *button : view->findChildren<PrimaryToolActionButton *>(QStringLiteral("pdf-password-run"))) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }
    // Presses the action button and waits until the run is over.
    void run()
    {
        ASSERT_NE(runButton(), nullptr);
        runButton()->click();
        // Also passes at once when the click was refused and no run began, so callers must check
        // the result, the message or the error themselves.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, passwordViewTimeoutMs));
        // Carries out pending deleteLater calls now, so later findChild calls do not return
        // widgets that are already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Hidden files are listed too, so a leftover working file with a dot name would show up in the
    // counts.
    QStringList exported() const { return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

// One file goes through the full circle: protect, load the output, unlock, and then search
// everything on disk for the password. The second half depends on the first, so the order of the
// steps matters.
TEST_F(PasswordScreen, ProtectsThenUnlocksThroughTheScreenAndRecordsEachOutput)
{
    const QString source = writePdf(QStringLiteral("report.pdf"), 3);
    // Read before the run, so that the input can be compared byte for byte afterwards.
    const QByteArray sourceBytes = readFile(source);
    load(source);
    EXPECT_EQ(view->state().mode(), PDFPasswordMode::protect);

    // The confirmation matches once both are trimmed; the file is protected with the inner text.
    type(QStringLiteral("  pa ss-42  "), QStringLiteral("pa ss-42"));
    run();
    ASSERT_TRUE(view->state().resultPath().has_value()) << (view->error() ? view->error()->what() : "no error");
    const QString protectedPath = *view->state().resultPath();
    EXPECT_TRUE(QFileInfo(protectedPath).fileName().startsWith(QStringLiteral("protected-pdf-")));
    // Compares the complete listing and not just a count, so an extra file or another name fails
    // as well.
    EXPECT_EQ(exported(), QStringList {QFileInfo(protectedPath).fileName()}) << "no working copy beside the output";
    EXPECT_EQ(readFile(source), sourceBytes) << "the input is never changed";
    EXPECT_EQ(qtPdfPageCount(protectedPath), -1) << "Qt Pdf cannot open it without the password";
    // Opening with the inner text proves the trimming: 12 characters were typed, the two blanks at
    // each end were dropped, and the 8 of "pa ss-42" remain with their inner space.
    const QJsonObject summary = PdfToolsTestSupport::documentSummary(protectedPath, QStringLiteral("pa ss-42"));
    EXPECT_TRUE(summary.value(QStringLiteral("encrypted")).toBool());
    EXPECT_EQ(summary.value(QStringLiteral("pages")).toInt(), 3);

    // Done: fields emptied for good, result shown and recorded.
    EXPECT_TRUE(field("pdf-password-field")->text().isEmpty());
    EXPECT_TRUE(field("pdf-password-confirmation")->text().isEmpty());
    EXPECT_FALSE(field("pdf-password-field")->isUndoAvailable()) << "undo must not bring the password back";
    EXPECT_EQ(field("pdf-password-field")->echoMode(), QLineEdit::Password);
    ASSERT_NE(view->findChild<ProcessingResultCard *>(), nullptr);
    EXPECT_EQ(view->findChild<ProcessingResultCard *>()->paths(), QStringList {protectedPath});
    // The list has the newest item first; after the second run below, first() is the unlocked
    // file.
    QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().filePath, protectedPath);
    EXPECT_EQ(items.first().toolID, QStringLiteral("pdf-password"));
    // The finished run has left no activity registered.
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());

    // The protected copy comes back locked, so the screen switches to unlock.
    load(protectedPath);
    EXPECT_EQ(view->state().mode(), PDFPasswordMode::unlock);
    // Loading a new input drops the earlier result, so the check after the next run cannot pass on
    // the old path.
    EXPECT_FALSE(view->state().resultPath().has_value());
    // The two texts differ on purpose: the run must still succeed, because the confirmation plays
    // no part while unlocking.
    type(QStringLiteral("pa ss-42"), QStringLiteral("left over, ignored"));
    run();
    ASSERT_TRUE(view->state().resultPath().has_value());
    const QString unlockedPath = *view->state().resultPath();
    EXPECT_TRUE(QFileInfo(unlockedPath).fileName().startsWith(QStringLiteral("unlocked-pdf-")));
    EXPECT_EQ(qtPdfPageCount(unlockedPath), 3);
    EXPECT_FALSE(PdfToolsTestSupport::documentSummary(unlockedPath).value(QStringLiteral("encrypted")).toBool());
    EXPECT_EQ(exported().size(), 2);
    items = m_history->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.first().filePath, unlockedPath);

    // The password is in no file this run wrote: history, settings, outputs, caches.
    m_history.reset();
    // Writes pending settings to disk. The history store was closed just before, so the search
    // below reads files and not values still held in memory.
    Settings::standard().sync();
    // Covers the temporary folder with the inputs and the root of the test environment, with
    // subfolders and hidden files.
    for (const QString &root : {m_folder.path(), TestEnvironment::rootPath()}) {
        QDirIterator walk(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            EXPECT_FALSE(readFile(path).contains("pa ss-42")) << path.toStdString();
        }
    }
    // Opens the store again on the same file, so the fixture's pointer is not left empty after the
    // search.
    m_history = std::make_unique<ProcessingHistoryStore>(historyPath());
}

// Sorts failures into two groups. A wrong password or a file without protection gives a validation
// message on the screen; a damaged file gives an error with an alert. One successful run first
// supplies the protected file.
TEST_F(PasswordScreen, WrongPasswordIsItsOwnMessageApartFromDamagedFiles)
{
    const QString source = writePdf(QStringLiteral("plain.pdf"));
    load(source);
    type(QStringLiteral("right-one"), QStringLiteral("right-one"));
    run();
    ASSERT_TRUE(view->state().resultPath().has_value());
    const QString protectedPath = *view->state().resultPath();
    const QString damaged = m_folder.filePath(QStringLiteral("damaged.pdf"));
    // Begins like a PDF but has no document behind the header, so a look at the first bytes alone
    // would not reject it.
    writeFile(damaged, QByteArrayLiteral("%PDF-1.7\nthis is not a document"));

    struct Case
    {
        const char *name;
        QString path;
        PDFPasswordMode mode;
        QString password;
        // Each row sets either message or error and leaves the other empty. Both are compared, so
        // a failure reported in both ways would not pass.
        std::optional<QString> message;
        std::optional<ProcessingError::Kind> error;
    };
    const QList<Case> cases {
        {"wrong password", protectedPath, PDFPasswordMode::unlock, QStringLiteral("wrong-one"),
            PDFPasswordError(PDFPasswordError::Kind::incorrectPassword).errorDescription(), std::nullopt},
        {"damaged file, unlock", damaged, PDFPasswordMode::unlock, QStringLiteral("anything"), std::nullopt,
            ProcessingError::Kind::invalidPDF},
        {"unprotected file", source, PDFPasswordMode::unlock, QStringLiteral("anything"),
            PDFPasswordError(PDFPasswordError::Kind::notProtected).errorDescription(), std::nullopt},
        {"damaged file, protect", damaged, PDFPasswordMode::protect, QStringLiteral("anything"), std::nullopt,
            ProcessingError::Kind::invalidPDF},
    };
    // Each case loads another file than the one before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.path);
        // Must come after the load, because loading a protected file switches the mode by itself,
        // as the round-trip test shows.
        view->state().setMode(c.mode);
        // The same text goes into both fields, so the protect case gets past the confirmation
        // check and reaches the damaged file.
        type(c.password, c.password);
        run();
        EXPECT_FALSE(view->state().resultPath().has_value());
        EXPECT_EQ(view->state().validationMessage(), c.message);
        // Turns the optional error into an optional kind, so that "no error" compares equal to an
        // empty expectation.
        EXPECT_EQ(view->error() ? std::optional(view->error()->kind()) : std::nullopt, c.error);
        auto *errorView = view->findChild<ProcessingErrorView *>();
        EXPECT_EQ(errorView != nullptr && errorView->isPresented(), c.error.has_value())
            << "the alert shows errors only";
        if (errorView && errorView->alert())
            errorView->alert()->reject();
        // In the rows with a message there was no error to begin with; in the damaged rows the
        // reject above has just removed it.
        EXPECT_FALSE(view->error().has_value()) << "closing the alert clears the error";
        EXPECT_EQ(field("pdf-password-field")->text(), c.password) << "a failed run keeps the fields";
        // The one record and the one exported file come from the protect run at the start, so both
        // counts must stay at 1 through all cases.
        EXPECT_EQ(m_history->items().size(), 1);
        EXPECT_EQ(exported().size(), 1) << "a failed run leaves no file";
    }
}

// Clicks the button directly instead of calling run(), since these clicks must not start anything.
// Blank passwords are refused even though both fields agree.
TEST_F(PasswordScreen, EmptyOrMismatchedPasswordsBlockTheRun)
{
    load(writePdf(QStringLiteral("doc.pdf")));
    type(QStringLiteral("   "), QStringLiteral("   "));
    runButton()->click();
    // Three blanks count as empty because the password is trimmed before the check.
    EXPECT_EQ(view->state().validationMessage(), AppLocalization::string(QStringLiteral("pdf-password.empty")));

    type(QStringLiteral("secret-1"), QStringLiteral("secret-2"));
    EXPECT_FALSE(view->state().validationMessage().has_value()) << "editing clears the message";
    runButton()->click();
    // Read straight after the click, before any events are handled, so the refusal has to happen
    // within the click itself.
    EXPECT_FALSE(view->state().isProcessing());
    EXPECT_EQ(view->state().validationMessage(), AppLocalization::string(QStringLiteral("pdf-password.mismatch")));
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("pdf-password-validation"))->isVisible());
    // Gives queued events a turn, so that work posted by the click would have a chance to show
    // before the folder and history are checked.
    QTest::qWait(0);
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_EQ(field("pdf-password-field")->text(), QStringLiteral("secret-1"));

    // The same confirmation is never compared while unlocking.
    view->state().setMode(PDFPasswordMode::unlock);
    EXPECT_FALSE(view->state().validationMessage().has_value()) << "switching the mode clears the message";
}

// A failed import must not take away the file already chosen: the error appears and the input path
// stays.
TEST_F(PasswordScreen, UnreadableChoiceKeepsTheInputAndShowsTheError)
{
    const QString source = writePdf(QStringLiteral("kept.pdf"));
    load(source);
    view->state().importPDF(m_folder.filePath(QStringLiteral("missing.pdf")));
    // Waits for the error and not for the path, because the path is expected not to change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->error().has_value(); }, passwordViewTimeoutMs));
    EXPECT_EQ(view->error()->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_EQ(view->state().inputPath(), source);
}

// Covers two ways in: the inbox, which reaches a screen already showing, and the staged hand-off,
// taken up when the screen is shown again.
TEST_F(PasswordScreen, HandOversLoadOnlyTheirFirstFile)
{
    const QString first = writePdf(QStringLiteral("first.pdf"));
    const QString second = writePdf(QStringLiteral("second.pdf"));
    MacFileImportInbox::shared().enqueue({first, second}, QStringLiteral("pdf-password"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().inputPath() == first; }, passwordViewTimeoutMs));

    // A staged hand-off is taken when the screen appears again.
    view->hide();
    // The order is reversed, so the expected path differs from the one already loaded and the wait
    // below cannot pass early.
    ToolInputHandoff::shared().stage({second, first}, QStringLiteral("pdf-password"));
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().inputPath() == second; }, passwordViewTimeoutMs));
    // The screen has consumed the whole hand-off: nothing is left to take, not even the file it
    // did not load.
    EXPECT_FALSE(ToolInputHandoff::shared().consumeInput(QStringLiteral("pdf-password")).has_value());
}
