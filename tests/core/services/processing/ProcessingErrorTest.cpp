#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MediaImportFeedback.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/settings/Settings.h"

namespace {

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
    const auto custom = ProcessingError::invalidOperation(QStringLiteral("原样显示 %@"));
    EXPECT_EQ(custom.errorDescription(), QStringLiteral("原样显示 %@"));
    EXPECT_EQ(ProcessingError(Kind::invalidPDF).errorDescription(), QStringLiteral("This PDF could not be opened."));

    const auto a = ProcessingError::unreadableFile(QStringLiteral("/a.png"));
    const auto b = ProcessingError::unreadableFile(QStringLiteral("/b.png"));
    EXPECT_EQ(a.errorDescription(), b.errorDescription());
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == ProcessingError::unreadableFile(QStringLiteral("/a.png")));
    EXPECT_FALSE(custom == ProcessingError::invalidOperation(QStringLiteral("other")));
    EXPECT_TRUE(ProcessingError(Kind::noInput) == ProcessingError(Kind::noInput));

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
    EXPECT_FALSE(keyed == ProcessingError::invalidOperation(english)) << "a key is not its text of the moment";
    EXPECT_TRUE(ProcessingError::invalidOperation(english).localizationKey().isEmpty());

    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("ja"));
    EXPECT_NE(keyed.errorDescription(), english);
    EXPECT_EQ(keyed.errorDescription(), AppLocalization::string(QStringLiteral("history.record-failed")));
}

TEST_F(EnglishInterface, ImportFeedbackMessages)
{
    const QString notAvailable = ProcessingError(ProcessingError::Kind::mediaNotAvailable).errorDescription();
    struct Case
    {
        int requested;
        int imported;
        std::optional<QString> expected;
    };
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
