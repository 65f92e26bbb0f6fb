/*
 * Checks how processing errors are built, compared and put into words, and how caught exceptions
 * are turned into them by ProcessingError::from(). An error keeps a kind or a text key and looks
 * its words up when errorDescription() is called, so the same object speaks another language once
 * the setting changes. The tests use this by changing the language in Settings::standard(), which
 * all of them share, and each has to take its setting back at the end. The last test covers the
 * message shown when only part of an import succeeded.
 */
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MediaImportFeedback.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/pdf/PdfError.h"
#include "platform/settings/Settings.h"
#include "platform/threading/CancellationToken.h"

namespace {

// Tests that compare with English sentences use this fixture. Removing the setting at the end also
// undoes a change made to the same key inside a test, such as the switch to Japanese below.
class EnglishInterface : public ::testing::Test
{
protected:
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }
};

} // namespace

TEST_F(EnglishInterface, ErrorTextsAndEquality)
{
    using Kind = ProcessingError::Kind;
    // A text given directly is shown as it is: it is neither looked up as a key nor treated as a
    // format, so "%@" stays in place.
    const auto custom = ProcessingError::invalidOperation(QStringLiteral("原样显示 %@"));
    EXPECT_EQ(custom.errorDescription(), QStringLiteral("原样显示 %@"));
    EXPECT_EQ(ProcessingError(Kind::invalidPDF).errorDescription(), QStringLiteral("This PDF could not be opened."));

    const auto a = ProcessingError::unreadableFile(QStringLiteral("/a.png"));
    const auto b = ProcessingError::unreadableFile(QStringLiteral("/b.png"));
    // The path is part of the error but not of its text. Two unreadable files read the same and
    // are still different errors, so equality must not be judged by the description.
    EXPECT_EQ(a.errorDescription(), b.errorDescription());
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == ProcessingError::unreadableFile(QStringLiteral("/a.png")));
    EXPECT_FALSE(custom == ProcessingError::invalidOperation(QStringLiteral("other")));
    EXPECT_TRUE(ProcessingError(Kind::noInput) == ProcessingError(Kind::noInput));

    // Walks the kinds by number, from the first named to the last. It relies on the values being
    // consecutive, and a kind placed outside this range would not be checked. A description equal
    // to its key is the sign of a missing translation.
    for (int kind = int(Kind::unreadableFile); kind <= int(Kind::unableToWrite); ++kind) {
        const ProcessingError error {Kind(kind)};
        EXPECT_TRUE(error.localizationKey().startsWith(QStringLiteral("error.")));
        EXPECT_NE(error.errorDescription(), error.localizationKey()) << "untranslated " << error.what();
    }
}

TEST_F(EnglishInterface, AKeyedTextIsLookedUpWhenShown)
{
    const auto keyed = ProcessingError::localized(QStringLiteral("history.record-failed"));
    const QString english = keyed.errorDescription();
    EXPECT_EQ(keyed.kind(), ProcessingError::Kind::invalidOperation);
    EXPECT_EQ(keyed.localizationKey(), QStringLiteral("history.record-failed"));
    EXPECT_TRUE(keyed == ProcessingError::localized(QStringLiteral("history.record-failed")));
    EXPECT_FALSE(keyed == ProcessingError::localized(QStringLiteral("error.no-input")));
    // The error made from the current English text shows the same words but holds no key. It could
    // not follow a change of language, so the two must not be equal.
    EXPECT_FALSE(keyed == ProcessingError::invalidOperation(english)) << "a key is not its text of the moment";
    EXPECT_TRUE(ProcessingError::invalidOperation(english).localizationKey().isEmpty());

    // The object was made under English. Only the setting changes here, so a different text proves
    // that the lookup happens on each call and is not stored.
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("ja"));
    EXPECT_NE(keyed.errorDescription(), english);
    EXPECT_EQ(keyed.errorDescription(), AppLocalization::string(QStringLiteral("history.record-failed")));
}

// Follows exceptions through from(). A ProcessingError passes unchanged even when the caller names
// a generic failure. Other exceptions become the caller's generic failure, or the default one if
// none was named, and their own words move into the detail.
TEST(CaughtFailures, AProcessingErrorKeepsItsTextAndAnythingElseIsTheToolsGenericFailure)
{
    using Kind = ProcessingError::Kind;
    const ProcessingError unwritable(Kind::unableToWrite);
    const ProcessingError ownText = ProcessingError::invalidOperation(QStringLiteral("own words"));
    // One exception with the generic failure the tool names, if any, and the error and detail that
    // must come out.
    struct Case
    {
        const char *name;
        std::exception_ptr caught;
        std::optional<ProcessingError> generic;
        ProcessingError expected;
        QString detail;
    };
    // The detail is trimmed, so " padded " becomes "padded". It stays empty where there are no
    // words to take: for a thrown int, an empty exception pointer and a cancellation.
    const Case cases[] = {
        {"processing error", std::make_exception_ptr(ownText), std::nullopt, ownText, {}},
        {"processing error, generic named", std::make_exception_ptr(ownText), unwritable, ownText, {}},
        {"library error", std::make_exception_ptr(std::runtime_error("raw English")), std::nullopt,
            ProcessingError::genericFailure(), QStringLiteral("raw English")},
        {"library error, generic named", std::make_exception_ptr(std::runtime_error("raw English")), unwritable,
            unwritable, QStringLiteral("raw English")},
        {"tool's own generic text", std::make_exception_ptr(std::logic_error(" padded ")),
            ProcessingError::genericFailure(QStringLiteral("mac-tasks.item-failed")),
            ProcessingError::genericFailure(QStringLiteral("mac-tasks.item-failed")), QStringLiteral("padded")},
        {"allocation", std::make_exception_ptr(std::bad_alloc()), std::nullopt, ProcessingError::genericFailure(),
            QString::fromLatin1(std::bad_alloc().what())},
        {"unknown", std::make_exception_ptr(42), std::nullopt, ProcessingError::genericFailure(), {}},
        {"cancellation", std::make_exception_ptr(CancellationError()), unwritable, unwritable, {}},
        {"nothing", std::exception_ptr(), std::nullopt, ProcessingError::genericFailure(), {}},
    };
    for (const char *language : {"en", "zh-Hans", "de"}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(language));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + language);
            // Without a generic failure the second argument is left out, so the default of from()
            // is tested as well.
            const ProcessingError error
                = c.generic ? ProcessingError::from(c.caught, *c.generic) : ProcessingError::from(c.caught);
            // The expected errors are built without a detail and still have to be equal, so
            // equality leaves the detail out. That is why it is compared separately below.
            EXPECT_EQ(error, c.expected);
            EXPECT_EQ(error.kind(), c.expected.kind());
            EXPECT_EQ(error.detail(), c.detail);
            EXPECT_EQ(error.errorDescription(), c.expected.errorDescription());
            // The library's raw words may appear only in the detail and never in the main text,
            // whatever the language.
            EXPECT_FALSE(error.errorDescription().contains(QStringLiteral("English")));
            EXPECT_FALSE(error.errorDescription().isEmpty());
            // The detail goes on a line of its own. With an empty detail there must be no trailing
            // line break.
            EXPECT_EQ(error.descriptionWithDetail(),
                c.detail.isEmpty() ? error.errorDescription() : error.errorDescription() + u'\n' + c.detail);
        }
    }
    // There is no fixture to do this here. The checks above are EXPECT and not ASSERT, so a failed
    // one does not skip this line and leave German set for later tests.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(EnglishInterface, FormatTextsAroundArgumentsOrAnotherErrorFollowTheLanguage)
{
    const ProcessingError named = ProcessingError::localized(
        QStringLiteral("junk.scan.error.unreadable-folder.format"), {QStringLiteral("/home/a/Caches")});
    // The detail sits on the inner error but is read from the outer one below, so around() has to
    // pass it outwards.
    const ProcessingError inner
        = ProcessingError::unreadableFile(QStringLiteral("/a.mov")).withDetail(QStringLiteral("EIO"));
    const ProcessingError around = ProcessingError::around(QStringLiteral("video-to-gif.failed"), inner);
    EXPECT_EQ(named.errorDescription(), QStringLiteral("The folder “/home/a/Caches” could not be read."));
    EXPECT_EQ(around.errorDescription(), QStringLiteral("Could not create the GIF: The file could not be read."));
    EXPECT_EQ(around.detail(), QStringLiteral("EIO"));
    EXPECT_EQ(around, ProcessingError::around(QStringLiteral("video-to-gif.failed"), inner));
    // The same outer key around a different inner error is a different error, just as the same
    // format with another path is below.
    EXPECT_FALSE(around
        == ProcessingError::around(
            QStringLiteral("video-to-gif.failed"), ProcessingError(ProcessingError::Kind::noInput)));
    EXPECT_FALSE(named
        == ProcessingError::localized(
            QStringLiteral("junk.scan.error.unreadable-folder.format"), {QStringLiteral("/b")}));

    // The parts are joined with line breaks and their order counts, also for equality. Joining a
    // single error gives that error back.
    const ProcessingError joined = ProcessingError::joined({named, around});
    EXPECT_EQ(joined.errorDescription(), named.errorDescription() + u'\n' + around.errorDescription());
    EXPECT_EQ(joined, ProcessingError::joined({named, around}));
    EXPECT_FALSE(joined == ProcessingError::joined({around, named}));
    EXPECT_EQ(ProcessingError::joined({named}), named);

    // All the errors were made under English. After the switch the outer format, the error inside
    // it and each joined part must all come out in German, while the path passed as an argument
    // stays untouched.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    EXPECT_EQ(joined.errorDescription(), named.errorDescription() + u'\n' + around.errorDescription());
    EXPECT_EQ(around.errorDescription(),
        AppLocalization::format(
            QStringLiteral("video-to-gif.failed"), {AppLocalization::string(QStringLiteral("error.unreadable-file"))}));
    EXPECT_FALSE(around.errorDescription().contains(QStringLiteral("could not")));
    EXPECT_TRUE(named.errorDescription().contains(QStringLiteral("/home/a/Caches")));
    EXPECT_NE(named.errorDescription(), QStringLiteral("The folder “/home/a/Caches” could not be read."));
}

// Known exception types get a more exact error than the generic one the caller names: a damaged
// document becomes invalidPDF although unableToWrite was passed in. A file error becomes
// unableToWrite, unless the tool supplies a text of its own for the path.
TEST_F(EnglishInterface, LibraryAndFileFailuresAreNamedCasesWithTheirWordsAsDetail)
{
    using Kind = ProcessingError::Kind;
    const ProcessingError unwritable(Kind::unableToWrite);
    const QString folderKey = QStringLiteral("junk.scan.error.unreadable-folder.format");
    const auto damaged = std::make_exception_ptr(PdfError(PdfError::Kind::invalidDocument, QStringLiteral("xref")));
    const auto unwritten = std::make_exception_ptr(PdfError(PdfError::Kind::writeFailed, QStringLiteral("disk full")));
    const auto locked = std::make_exception_ptr(
        FileOperationError(QStringLiteral("/home/a/Caches"), 13, QStringLiteral("Permission denied")));
    const auto pathless = std::make_exception_ptr(FileOperationError(QString(), 5, QStringLiteral("I/O error")));
    // The path key names a format text that takes the path as its argument. When it is empty, the
    // tool has no such text.
    struct Case
    {
        const char *name;
        std::exception_ptr caught;
        QString pathKey;
        ProcessingError expected;
        QString detail;
    };
    // Without a path key the detail is message and path, "Permission denied: /home/a/Caches". With
    // one, the path moves into the main text and the detail keeps only the message. An error
    // without a path cannot fill that text, so the key is ignored and the detail is "I/O error: "
    // trimmed to "I/O error:".
    const Case cases[] = {
        {"damaged PDF", damaged, {}, ProcessingError(Kind::invalidPDF), QStringLiteral("xref")},
        {"PDF not written", unwritten, {}, unwritable, QStringLiteral("disk full")},
        {"file on a path", locked, {}, unwritable, QStringLiteral("Permission denied: /home/a/Caches")},
        {"file on a path, named by the tool", locked, folderKey,
            ProcessingError::localized(folderKey, {QStringLiteral("/home/a/Caches")}),
            QStringLiteral("Permission denied")},
        {"file on no path", pathless, folderKey, unwritable, QStringLiteral("I/O error:")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessingError error = ProcessingError::from(c.caught, unwritable, c.pathKey);
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(error.detail(), c.detail);
    }
}

TEST(CaughtFailures, TheGenericFailureSpeaksTheInterfaceLanguage)
{
    // Made once, before a language is set, and then shown in several. Comparing it with the key as
    // well catches a language in which the text is missing.
    const ProcessingError failure = ProcessingError::from(std::make_exception_ptr(std::runtime_error("raw English")));
    for (const char *language : {"en", "zh-Hans", "ja", "ru"}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(language));
        EXPECT_EQ(failure.errorDescription(), AppLocalization::string(QStringLiteral("error.processing-failed")))
            << language;
        EXPECT_NE(failure.errorDescription(), failure.localizationKey()) << language;
    }
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // The English text is kept as a plain string, so the loop below can tell a real translation
    // from English shown in its place.
    const QString english = failure.errorDescription();
    for (const char *language : {"zh-Hans", "ja", "ru"}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(language));
        EXPECT_NE(failure.errorDescription(), english) << language << ": no English as the main text";
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(EnglishInterface, ImportFeedbackMessages)
{
    // Taken from the error itself, so an import in which nothing succeeded must give exactly the
    // text of mediaNotAvailable.
    const QString notAvailable = ProcessingError(ProcessingError::Kind::mediaNotAvailable).errorDescription();
    struct Case
    {
        int requested;
        int imported;
        std::optional<QString> expected;
    };
    // The second number in the message is requested minus imported, so 5 and 3 give 2, and a
    // single imported item takes the singular form. There is no message when all were imported,
    // when more arrived than were requested, or when the request was zero or negative.
    const Case cases[] = {
        {5, 5, std::nullopt},
        {5, 0, notAvailable},
        {5, 3, QStringLiteral("Imported 3 items; 2 could not be loaded.")},
        {2, 1, QStringLiteral("Imported 1 item; 1 could not be loaded.")},
        {0, 0, std::nullopt},
        {0, 3, std::nullopt},
        {-1, 0, std::nullopt},
        {3, 5, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ((MediaImportFeedback {c.requested, c.imported}.message()), c.expected)
            << c.requested << " / " << c.imported;
}
