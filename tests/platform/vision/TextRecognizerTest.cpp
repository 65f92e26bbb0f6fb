// The Tesseract recognizer on pages drawn by the test: lines, languages and its failures.
#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/vision/TextRecognizer.h"
#include "support/RenderedText.h"

namespace {

// The Chinese and blank-page tests recognize with this pair, and the language list test fails on a
// machine that lacks the data of either.
const QStringList chineseAndEnglish {QStringLiteral("chi_sim"), QStringLiteral("eng")};

TEST(TextRecognizerTest, ReadsLatinLinesJoinedByLineFeeds)
{
    const QStringList lines = RenderedText::latinLines(7, 5);
    const QString text
        = TextRecognizer::recognize(RenderedText::page(lines, RenderedText::latinFamily, 30), {QStringLiteral("eng")});
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    // An equal count means that no line was split, merged or dropped, which a low error rate alone
    // could hide on a short page.
    EXPECT_EQ(text.split(QLatin1Char('\n')).size(), lines.size()) << text.toStdString();
    EXPECT_LE(RenderedText::characterErrorRate(lines.join(QLatin1Char('\n')), text), 0.02) << text.toStdString();
}

TEST(TextRecognizerTest, ReadsChineseLinesWithoutSpacesBetweenCharacters)
{
    const QStringList lines = RenderedText::chineseLines(3, 5);
    const QString text
        = TextRecognizer::recognize(RenderedText::page(lines, RenderedText::chineseFamily, 34), chineseAndEnglish);
    EXPECT_EQ(text.split(QLatin1Char('\n')).size(), lines.size()) << text.toStdString();
    // The engine may put spaces between Chinese characters, so this pair split by a space would
    // show that they were left in.
    EXPECT_FALSE(text.contains(QStringLiteral("天 气"))) << text.toStdString();
    EXPECT_LE(RenderedText::characterErrorRate(lines.join(QLatin1Char('\n')), text), 0.05) << text.toStdString();
}

TEST(TextRecognizerTest, GivesLineBoxesFromTheBottomLeftCorner)
{
    // With 1000 by 800 pixels the expected fractions are easy to work out: x = 100 is 0.1 of the
    // width and y = 400 half the height.
    QImage page(1000, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the page is read.
        QPainter painter(&page);
        QFont large(RenderedText::latinFamily);
        large.setPixelSize(64);
        painter.setFont(large);
        // drawText with a point puts the left end of the baseline there, so y is the baseline and
        // not the top of the letters.
        painter.drawText(QPoint(100, 150), QStringLiteral("SYSTOLIC 128"));
        painter.drawText(QPoint(500, 650), QStringLiteral("PULSE 66"));
        QFont small(RenderedText::chineseFamily);
        small.setPixelSize(12);
        painter.setFont(small);
        painter.drawText(QPoint(100, 400), QStringLiteral("tiny print"));
    }
    // The pixel sizes lie on either side of 0.05: 64 / 800 = 0.08 for the large lines and 12 / 800
    // = 0.015 for the small one, which must be missing from the result.
    const TextRecognizer::LineRequest request {{QStringLiteral("eng")}, false, 0.05, {}};
    const auto lines = TextRecognizer::recognizeLines(page, request);
    // An assertion, since the checks below index both entries.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].text, QStringLiteral("SYSTOLIC 128"));
    EXPECT_EQ(lines[1].text, QStringLiteral("PULSE 66"));
    // Baselines at 150 and 650 of 800 rows from the top.
    // The lowest edge of each box lies near its baseline (y grows upward).
    EXPECT_NEAR(lines[0].boundingBox.y(), 1 - 150.0 / 800, 0.01);
    // 1 - 650 / 800 = 0.1875, against 0.8125 for the upper line. The tolerance of 0.01 is 8 rows
    // here, and 10 columns in the checks of the left edge.
    EXPECT_NEAR(lines[1].boundingBox.y(), 1 - 650.0 / 800, 0.01);
    EXPECT_NEAR(lines[0].boundingBox.left(), 0.1, 0.01);
    EXPECT_NEAR(lines[1].boundingBox.left(), 0.5, 0.01);
    EXPECT_GT(lines[0].boundingBox.height(), 0.05);
    // With a limit of 0 the small line counts too, which makes three.
    const TextRecognizer::LineRequest everything {{QStringLiteral("eng")}, true, 0, {}};
    EXPECT_EQ(TextRecognizer::recognizeLines(page, everything).size(), 3U);
    // A null image is an error, unlike a blank page, which gives empty text.
    EXPECT_THROW(TextRecognizer::recognizeLines(QImage(), everything), TextRecognitionError);
}

TEST(TextRecognizerTest, BlankPageGivesEmptyText)
{
    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // QString compares null and empty as equal, so either passes.
    EXPECT_EQ(TextRecognizer::recognize(blank, chineseAndEnglish), QString());
}

TEST(TextRecognizerTest, FailsWithoutRecognitionData)
{
    QTemporaryDir empty;
    const QImage page = RenderedText::page({QStringLiteral("Hello")}, RenderedText::latinFamily, 30);
    EXPECT_TRUE(TextRecognizer::installedLanguages(empty.path()).isEmpty());
    // The folder is passed explicitly here; the calls further down leave it out and depend on the
    // environment.
    EXPECT_THROW(TextRecognizer::recognize(page, {QStringLiteral("eng")}, empty.path()), TextRecognitionError);

    // The engine's own folder is the one TESSDATA_PREFIX names at each call: an engine this
    // thread started before does not stand in for it.
    EXPECT_NO_THROW(TextRecognizer::recognize(page, {QStringLiteral("eng")}));
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the guard can restore either state.
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    // The guard is declared after the temporary folder and so runs before that folder is deleted.
    // Later tests in this process would otherwise look for their data in a folder that is gone.
    const auto restore = qScopeGuard([&] {
        if (saved.isNull())
            qunsetenv("TESSDATA_PREFIX");
        else
            qputenv("TESSDATA_PREFIX", saved);
    });
    qputenv("TESSDATA_PREFIX", QFile::encodeName(empty.path() + QLatin1Char('/')));
    EXPECT_THROW(TextRecognizer::recognize(page, {QStringLiteral("eng")}), TextRecognitionError);
}

TEST(TextRecognizerTest, ListsAndMapsInstalledLanguages)
{
    const QStringList installed = TextRecognizer::installedLanguages();
    for (const QString &language : chineseAndEnglish)
        EXPECT_TRUE(installed.contains(language)) << language.toStdString();
    // Each pair is checked in both directions, so the two mappings must be inverses for these
    // languages.
    const std::pair<const char *, const char *> pairs[]
        = {{"eng", "en-US"}, {"chi_sim", "zh-Hans"}, {"chi_tra", "zh-Hant"}, {"jpn", "ja-JP"}, {"fra", "fr-FR"}};
    for (const auto &[engine, platform] : pairs) {
        EXPECT_EQ(TextRecognizer::platformIdentifier(QString::fromLatin1(engine)), QString::fromLatin1(platform));
        EXPECT_EQ(TextRecognizer::engineLanguage(QString::fromLatin1(platform)), QString::fromLatin1(engine));
    }
    // Tesseract's osd data detects orientation and script and is no language, so it maps to
    // nothing.
    EXPECT_EQ(TextRecognizer::platformIdentifier(QStringLiteral("osd")), QString());
}

TEST(TextRecognizerTest, RemovesOnlySpacesBetweenCjkCharacters)
{
    // A space goes only if both neighbours are CJK, kana included, and a run of two goes whole. In
    // the third row each space touches a digit and stays; in the fourth the one before "Chapter"
    // stays.
    const std::pair<const char *, const char *> cases[] = {
        {"今天 天气  很好", "今天天气很好"},
        {"Hello world", "Hello world"},
        {"价格 100 元", "价格 100 元"},
        {"第 七 章 Chapter", "第七章 Chapter"},
        {"日本 語 と かな", "日本語とかな"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(TextRecognizer::withoutCjkSpaces(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

} // namespace
