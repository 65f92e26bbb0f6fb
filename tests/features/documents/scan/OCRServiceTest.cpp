// The recognition service: its choice of languages, the image it reads, the progress line,
// and real recognition of pages photographed by the page generator.
#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/scan/OCRProgress.h"
#include "features/documents/scan/OCRService.h"
#include "shared/scanner/DocumentPageTransformer.h"
#include "support/RenderedText.h"
#include "support/SyntheticPagePhoto.h"

namespace {

// The joined form keeps the case tables short. An empty literal gives an empty list, not a list
// holding one empty string, so the "" row below stands for a user without preferences.
QStringList listOf(const char *joined)
{
    return QString::fromLatin1(joined).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

TEST(OCRServiceTest, ChoosesLanguagesFromTheFirstPreferredOne)
{
    const QStringList supported = listOf("en-US,fr-FR,zh-Hans,zh-Hant,ja-JP");
    // The first preferred language decides and en-US is added after it: "ja-JP,zh-Hans" gives
    // ja-JP and en-US, with zh-Hans dropped. Hong Kong and Taiwan lead to zh-Hant, a bare "zh" to
    // zh-Hans. "fr" gives en-US alone although fr-FR is supported.
    const struct
    {
        const char *preferred;
        const char *expected;
    } cases[] = {
        {"zh-HK", "zh-Hant,en-US"},
        {"zh-TW", "zh-Hant,en-US"},
        {"zh-Hant-TW,en-US", "zh-Hant,en-US"},
        {"zh-Hans-CN", "zh-Hans,en-US"},
        {"zh", "zh-Hans,en-US"},
        {"ja-JP,zh-Hans", "ja-JP,en-US"},
        {"en-GB", "en-US"},
        {"fr", "en-US"},
        {"de-DE", "en-US"},
        {"", "zh-Hans,en-US"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OCRService::recognitionLanguages(supported, listOf(c.preferred)), listOf(c.expected)) << c.preferred;
    // No English and no primary: nothing, used as it is.
    EXPECT_EQ(OCRService::recognitionLanguages(listOf("fr-FR,ja-JP"), listOf("de-DE")), QStringList());
    // A failed or empty query: the fallback, unfiltered.
    EXPECT_EQ(OCRService::recognitionLanguages({}, listOf("ja-JP")), listOf("zh-Hans,en-US"));
    // The first callable supplies the supported languages and the second the preferred ones. An
    // exception from the first is treated like an empty list, so the caller gets the fallback pair
    // instead of the exception.
    const OCRService failing(
        []() -> QStringList { throw std::runtime_error("no list"); }, [] { return listOf("ja-JP"); });
    EXPECT_EQ(failing.recognitionLanguages(), listOf("zh-Hans,en-US"));
}

TEST(OCRServiceTest, InstalledLanguagesStartWithEnglish)
{
    const QStringList installed = OCRService::installedLanguages();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(installed.first(), QStringLiteral("en-US"));
    EXPECT_TRUE(installed.contains(QStringLiteral("zh-Hans")));
}

TEST(OCRServiceTest, ReducesLargeImagesOnly)
{
    // The long side is held to 2000 whichever way the image lies, and the short side follows in
    // proportion: 1500 * 2000 / 2600 = 1153.8, rounded to 1154. An image already within the limit
    // keeps its size.
    const struct
    {
        QSize input;
        QSize read;
    } cases[] = {{{1000, 500}, {1000, 500}}, {{4000, 3000}, {2000, 1500}}, {{1500, 2600}, {1154, 2000}}};
    for (const auto &c : cases) {
        QImage image(c.input, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_EQ(OCRService::recognitionImage(image).size(), c.read);
    }
    // A null image has to be refused with an exception, so it cannot be mistaken for a page
    // without text.
    EXPECT_THROW(OCRService().recognize(QImage()), ProcessingError);
}

TEST(OCRServiceTest, ProgressNamesThePageBeingRecognized)
{
    // The page in work is the one after those completed, held at the total: 1 of 3 done names page
    // 2, while 3 of 3 still names page 3, not 4.
    const struct
    {
        qint64 completed, total, page;
    } cases[] = {{0, 3, 1}, {1, 3, 2}, {3, 3, 3}};
    for (const auto &c : cases) {
        const OCRProgress progress {c.completed, c.total};
        EXPECT_EQ(progress.pageNumber(), c.page);
        EXPECT_EQ(
            progress.description(), AppLocalization::format(QStringLiteral("ocr.progress.format"), {c.page, c.total}));
    }
}

// Drawn pages photographed on a table, straightened with their true outline, then read.
TEST(OCRServiceTest, ReadsPhotographedPagesStraightenedWithTheirOutline)
{
    const struct
    {
        QStringList lines;
        QString family;
        // The highest share of wrong characters allowed: 2 percent for the Latin page, 5 percent
        // for the Chinese one.
        double limit;
    } cases[] = {
        {RenderedText::latinLines(11, 5), RenderedText::latinFamily, 0.02},
        {RenderedText::chineseLines(12, 5), RenderedText::chineseFamily, 0.05},
    };
    // Preferring zh-Hans gives zh-Hans with en-US, so this one service can read both cases.
    const OCRService service([] { return OCRService::installedLanguages(); }, [] { return listOf("zh-Hans"); });
    for (const auto &c : cases) {
        SyntheticPagePhoto::Options options;
        options.size = QSize(1800, 1350);
        options.page = RenderedText::page(c.lines, c.family, 34, QSize(1400, 700));
        const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(5, options);
        ASSERT_TRUE(photo.corners.has_value());
        const auto &corners = *photo.corners;
        // The corners come from the generator, not from detection, so a detection error cannot
        // spoil the recognition measured here.
        const DocumentQuad quad {corners[0], corners[1], corners[2], corners[3]};
        const std::optional<QImage> page = DocumentPageTransformer().transform(photo.image, quad, 1800);
        ASSERT_TRUE(page.has_value());
        const QString text = service.recognize(*page);
        EXPECT_LE(RenderedText::characterErrorRate(c.lines.join(QLatin1Char('\n')), text), c.limit)
            << text.toStdString();
    }
}

} // namespace
