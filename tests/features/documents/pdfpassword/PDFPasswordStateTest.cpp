// The PDF password screen's state without widgets, over real PDFs, a real history file and the
// real engine.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/pdfpassword/PDFPasswordState.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int passwordStateTimeoutMs = 60000;

// Runs the state without a screen. Its helpers wait for the background work they start, so a test
// can read the outcome directly after calling them.
class PDFPasswordStateRun : public ScreenFixture
{
protected:
    std::unique_ptr<PDFPasswordState> state;

    void SetUp() override
    {
        // Results are written to the live export directory, which all these tests share. It is
        // emptied before and after each one so that a test can require it to be empty.
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        state = std::make_unique<PDFPasswordState>(*m_history);
    }
    void TearDown() override
    {
        // Background work must have ended before the state is destroyed and the directory removed;
        // otherwise it could still write there.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, passwordStateTimeoutMs));
        state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }
    QString writePdf(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        // Two default pages, which is where the page count of 2 in the first test comes from.
        PdfTestSupport::writeFile(path, PdfTestSupport::simplePdf(QList<PdfTestSupport::RawPage>(2)));
        return path;
    }
    void load(const QString &path)
    {
        // The import finishes later, so the signal is awaited and the path then confirms that this
        // very file was taken.
        QSignalSpy taken(state.get(), &PDFPasswordState::inputChanged);
        state->importPDF(path);
        ASSERT_TRUE(taken.wait(passwordStateTimeoutMs));
        ASSERT_EQ(state->inputPath(), path);
    }
    void process(const QString &password, const QString &confirmation)
    {
        // Also usable when the input is refused at once: no run starts, so the wait ends
        // immediately.
        state->process(password, confirmation);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state->isProcessing(); }, passwordStateTimeoutMs));
    }
};

} // namespace

TEST_F(PDFPasswordStateRun, ProtectsThenUnlocksAndRecordsEachResult)
{
    load(writePdf(QStringLiteral("plain.pdf")));
    EXPECT_EQ(state->mode(), PDFPasswordMode::protect);
    ASSERT_TRUE(state->inputSummary().has_value());
    EXPECT_EQ(state->inputSummary()->pageCount, 2);

    // Spaces around the password are dropped: " secret " matches the confirmation "secret", and
    // the file later opens with "secret".
    process(QStringLiteral(" secret "), QStringLiteral("secret"));
    ASSERT_TRUE(state->resultPath().has_value());
    // Copied out, because loading another file clears the result path.
    const QString locked = *state->resultPath();
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, locked);
    EXPECT_EQ(m_history->items().first().toolID, PDFPasswordState::toolID);

    // The locked copy switches the state to unlock; a wrong password is a message, not an error.
    load(locked);
    EXPECT_EQ(state->mode(), PDFPasswordMode::unlock);
    EXPECT_FALSE(state->resultPath().has_value());
    QSignalSpy failures(&state->errors(), &ErrorChannel::changed);
    // Unlocking needs no confirmation, so an empty one is passed.
    process(QStringLiteral("wrong"), {});
    EXPECT_EQ(
        state->validationMessage(), PDFPasswordError(PDFPasswordError::Kind::incorrectPassword).errorDescription());
    EXPECT_FALSE(state->resultPath().has_value());
    // Neither a signal nor a stored error may appear, since the message beside the field is the
    // whole answer to a wrong password.
    EXPECT_EQ(failures.size(), 0);
    EXPECT_FALSE(state->errors().error().has_value());

    process(QStringLiteral("secret"), {});
    ASSERT_TRUE(state->resultPath().has_value());
    EXPECT_FALSE(state->validationMessage().has_value());
    // One entry for the locked copy and one for the unlocked one; the failed attempt in between
    // added none.
    EXPECT_EQ(m_history->items().size(), 2);
}

TEST_F(PDFPasswordStateRun, AWrongPasswordMessageReadsInTheLanguageOfTheMoment)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    load(writePdf(QStringLiteral("plain.pdf")));
    process(QStringLiteral("secret"), QStringLiteral("secret"));
    ASSERT_TRUE(state->resultPath().has_value());
    load(*state->resultPath());
    process(QStringLiteral("wrong"), {});
    EXPECT_EQ(state->validationMessage(), QStringLiteral("The password is incorrect."));

    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // Nothing is processed between the two reads, so the text has to be looked up on each read and
    // not stored when the attempt fails.
    EXPECT_EQ(state->validationMessage(), QStringLiteral("Das Passwort ist falsch."));
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(PDFPasswordStateRun, AFileWithoutAPasswordKeepsRemoveChosenAndSaysSo)
{
    state->setMode(PDFPasswordMode::unlock);
    load(writePdf(QStringLiteral("open.pdf")));
    EXPECT_EQ(state->mode(), PDFPasswordMode::unlock);
    // The message is there as soon as the file is taken, without a call to process, and the chosen
    // mode is not switched back.
    EXPECT_EQ(state->validationMessage(), PDFPasswordError(PDFPasswordError::Kind::notProtected).errorDescription());
    EXPECT_FALSE(state->resultPath().has_value());

    // While adding, such a file is simply taken.
    state->setMode(PDFPasswordMode::protect);
    load(writePdf(QStringLiteral("other.pdf")));
    EXPECT_EQ(state->mode(), PDFPasswordMode::protect);
    EXPECT_FALSE(state->validationMessage().has_value());
}

TEST_F(PDFPasswordStateRun, BlankOrMismatchedPasswordsAndUnreadableFilesStartNoRun)
{
    const QString source = writePdf(QStringLiteral("doc.pdf"));
    load(source);
    struct Case
    {
        const char *name;
        QString password;
        QString confirmation;
        QString message;
    };
    // The blank pair is equal on purpose: only the check for an empty password can refuse it, not
    // the comparison with the confirmation.
    const QList<Case> cases {
        {"blank", QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("pdf-password.empty")},
        {"mismatch", QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("pdf-password.mismatch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state->process(c.password, c.confirmation);
        // Read straight after the call, without waiting, so the refusal must happen before any
        // background run is started.
        EXPECT_FALSE(state->isProcessing());
        EXPECT_EQ(state->validationMessage(), AppLocalization::string(c.message));
    }
    state->setMode(PDFPasswordMode::unlock);
    EXPECT_FALSE(state->validationMessage().has_value()) << "a mode change clears the message";

    std::optional<ProcessingError> failure;
    onRaisedError(state->errors(), [&](const ProcessingError &error) { failure = error; });
    state->importPDF(m_folder.filePath(QStringLiteral("missing.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, passwordStateTimeoutMs));
    EXPECT_EQ(failure->kind(), ProcessingError::Kind::unreadableFile);
    // A failed import leaves the earlier document in place.
    EXPECT_EQ(state->inputPath(), source);
    EXPECT_TRUE(m_history->items().isEmpty());
    // Covers the whole test: neither the refused passwords nor the missing file left a history
    // entry or an exported file.
    EXPECT_TRUE(QDir(FileExportService::liveDirectoryPath()).isEmpty());
}
