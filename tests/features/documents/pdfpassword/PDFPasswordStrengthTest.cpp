// The strength rule of the password card, and the card's paste control.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfpassword/PDFPasswordFields.h"
#include "features/documents/pdfpassword/PDFPasswordStrength.h"

namespace {

using Level = PDFPasswordStrength::Level;

// One row of the table below: a password as typed and the three results one evaluate call must
// give for it. In the rows, ratio follows level in steps of a quarter, from none at 0.0 through
// weak, fair and good to strong at 1.0.
struct StrengthCase
{
    const char *name;
    QString password;
    Level level;
    // Finer than the level: weak covers both 0 and 1, then fair is 2, good is 3 and strong is 4. A
    // row can therefore pin down a single point that the level alone would hide.
    int score;
    double ratio;
};

// Adds nothing of its own; it exists so that GetParam can hand each row to the test as a
// separately named case.
class Strength : public ::testing::TestWithParam<StrengthCase>
{
};

} // namespace

// Checks level, score and ratio with non-fatal expectations, so a row that breaks reports each
// wrong value at once.
TEST_P(Strength, ScoresTheTrimmedPassword)
{
    const StrengthCase &c = GetParam();
    const PDFPasswordStrength strength = PDFPasswordStrength::evaluate(c.password);
    EXPECT_EQ(strength.level, c.level);
    EXPECT_EQ(strength.score, c.score);
    EXPECT_DOUBLE_EQ(strength.ratio, c.ratio);
}

// Rows sit close to the points where the score moves. Trimmed "abcde" scores 0 and "abcdef" 1, so
// the sixth character earns a point; "abcdef12!" gets 3, and two more letters bring it to 4. "abc
// de" scores like six letters, so an inner space adds length but no symbol point. The accented row
// holds 12 code units and would score 2 like the ten-letter row if those were counted. The names
// from the lambda become part of the test names, so they must be unique and free of spaces and
// dashes.
INSTANTIATE_TEST_SUITE_P(Table, Strength,
    ::testing::Values(StrengthCase {"threeLetters", QStringLiteral("abc"), Level::weak, 0, 0.25},
        StrengthCase {"sixLetters", QStringLiteral("abcdef"), Level::weak, 1, 0.25},
        StrengthCase {"threeLettersThreeDigits", QStringLiteral("abc123"), Level::fair, 2, 0.5},
        StrengthCase {"tenLetters", QStringLiteral("abcdefghij"), Level::fair, 2, 0.5},
        StrengthCase {"tenDigits", QStringLiteral("0123456789"), Level::fair, 2, 0.5},
        StrengthCase {"sixLettersTwoDigitsOnePunctuation", QStringLiteral("abcdef12!"), Level::good, 3, 0.75},
        StrengthCase {"eightLettersTwoDigitsOnePunctuation", QStringLiteral("abcdefgh12!"), Level::strong, 4, 1.0},
        StrengthCase {"symbolCounts", QStringLiteral("abc+"), Level::weak, 1, 0.25},
        StrengthCase {"spacesOnly", QStringLiteral("   \n "), Level::none, 0, 0.0},
        StrengthCase {"surroundingSpacesDoNotCount", QStringLiteral("  abcde  "), Level::weak, 0, 0.25},
        StrengthCase {"innerSpaceCounts", QStringLiteral("abc de"), Level::weak, 1, 0.25},
        // Six characters as read, though the accents make the text longer.
        StrengthCase {
            "combinedCharacters", QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"), Level::weak, 1, 0.25}),
    [](const ::testing::TestParamInfo<StrengthCase> &param) { return std::string(param.param.name); });

// Compares with the looked-up string instead of fixed text, so it holds whichever language is
// active. An empty password takes the same title as one of blanks would, since both have level
// none.
TEST(StrengthTitles, LevelsReadInTheChosenLanguage)
{
    EXPECT_EQ(
        PDFPasswordStrength::evaluate(QStringLiteral("abc")).title(), AppLocalization::string(QStringLiteral("较弱")));
    EXPECT_EQ(PDFPasswordStrength::evaluate(QStringLiteral("abcdefgh12!")).title(),
        AppLocalization::string(QStringLiteral("强韧")));
    EXPECT_EQ(PDFPasswordStrength::evaluate(QString()).title(), AppLocalization::string(QStringLiteral("无")));
}

TEST(PasswordCard, ShowsStrengthAndConfirmationOnlyWhileProtecting)
{
    PDFPasswordFields fields;
    // A child widget reports isVisible as false while its window is hidden, so without this the
    // visibility checks below would say nothing about the mode.
    fields.show();
    auto *password = fields.findChild<QLineEdit *>(QStringLiteral("pdf-password-field"));
    auto *strength = fields.findChild<QLabel *>(QStringLiteral("pdf-password-strength"));
    auto *confirmation = fields.findChild<QLineEdit *>(QStringLiteral("pdf-password-confirmation"));
    // Fatal, because the lines below dereference all three pointers.
    ASSERT_TRUE(password && strength && confirmation);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(strength->isVisible()) << "nothing typed yet";

    // Three blanks trim to nothing, so the level is none, yet the label appears: its visibility
    // depends on the raw text and its wording on the trimmed text.
    password->setText(QStringLiteral("   "));
    EXPECT_TRUE(strength->isVisible()) << "a blank but non-empty password shows the level";
    EXPECT_EQ(strength->text(),
        AppLocalization::format(QStringLiteral("密码强度: %@"), {AppLocalization::string(QStringLiteral("无"))}));
    password->setText(QStringLiteral("abcdef12!"));
    EXPECT_EQ(strength->text(),
        AppLocalization::format(QStringLiteral("密码强度: %@"), {AppLocalization::string(QStringLiteral("良好"))}));

    // The label hides although the field still holds a password that scores 3, so here the mode
    // decides and not the text.
    fields.setMode(PDFPasswordMode::unlock);
    EXPECT_FALSE(strength->isVisible());
    EXPECT_FALSE(confirmation->isVisible());
    fields.setMode(PDFPasswordMode::protect);
    EXPECT_TRUE(confirmation->isVisible());
    EXPECT_EQ(password->text(), QStringLiteral("abcdef12!")) << "switching modes keeps the text";

    auto *eye = fields.findChild<QAbstractButton *>(QStringLiteral("pdf-password-field-visibility"));
    ASSERT_TRUE(eye);
    eye->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password) << "each field has its own eye";
    eye->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

// Tries both sides of the upper limit, 64 and 65 characters, and both ends of the lower one, 0 and
// 1, then checks which fields are filled and how many edits are signalled.
TEST(PasswordCard, PastesOnlyAClipboardTextOfOneTo64Characters)
{
    struct Case
    {
        QString clipboard;
        PDFPasswordMode mode;
        bool fills;
    };
    const QString sixtyFour(64, QLatin1Char('k'));
    const QList<Case> cases {
        {QString(), PDFPasswordMode::protect, false},
        {QString(65, QLatin1Char('k')), PDFPasswordMode::protect, false},
        {sixtyFour, PDFPasswordMode::protect, true},
        {QStringLiteral("x"), PDFPasswordMode::unlock, true},
    };
    // A new card for each case starts with empty fields, so a refused paste shows up as an empty
    // password and not as text left from the case before.
    for (const Case &c : cases) {
        // The lengths 0, 65, 64 and 1 all differ, so the length is enough to tell which case
        // failed.
        SCOPED_TRACE(c.clipboard.size());
        PDFPasswordFields fields;
        fields.setMode(c.mode);
        int edits = 0;
        QObject::connect(&fields, &PDFPasswordFields::edited, [&edits] { ++edits; });
        QApplication::clipboard()->setText(c.clipboard);
        fields.findChild<QPushButton *>(QStringLiteral("pdf-password-paste"))->click();
        EXPECT_EQ(fields.password(), c.fills ? c.clipboard : QString());
        // Pasting fills the confirmation as well while protecting. In unlock mode it stays empty,
        // as the "x" case shows.
        const bool fillsConfirmation = c.fills && c.mode == PDFPasswordMode::protect;
        EXPECT_EQ(fields.confirmation(), fillsConfirmation ? c.clipboard : QString());
        // A paste that fills both fields still counts as one edit, and a refused one as none.
        EXPECT_EQ(edits, c.fills ? 1 : 0);
    }
    // The clipboard belongs to the whole application, so the last case's text is taken off before
    // other tests run.
    QApplication::clipboard()->clear();
}
