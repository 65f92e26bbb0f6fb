/*
 * Checks how a photo's thumbnail becomes a score, and how scores decide which photos to review, in
 * what order, and which one to recommend. The thumbnail is reduced to a 64 by 64 grey raster;
 * sharpness and exposure are computed from that raster, while the face share comes from the image.
 * Some tests go through the whole of score(), others call the static steps alone or hand in
 * ready-made scores, so a failure points to one stage. The last tests run the same work on a
 * thread pool and take a candidate to JSON and back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPainter>

#include "shared/photolibrary/PhotoQualityAnalysisError.h"
#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "shared/photolibrary/PhotoLibraryTestValues.h"
#include "support/SyntheticFace.h"

using namespace PhotoLibraryTestValues;

namespace {

using Names = std::vector<std::string>;

// A 64 by 64 raster has 64 * 63 = 4032 neighbouring pairs across and as many down, 8064 together.
// Times the largest grey step, 255, this is the greatest possible gradient sum, so dividing by it
// puts sharpness between 0 and 1.
constexpr double pairsTimes255 = 8064.0 * 255.0;

Names assetIDs(const PhotoQualityAnalysisService::Candidates &candidates)
{
    return ids(candidates, [](const PhotoQualityCandidate &candidate) { return candidate.assetID; });
}

// Left half one grey, right half another, at the raster's own size.
QImage photoQualityAnalysisServiceHalves(int left, int right)
{
    QImage image = uniform(right);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 32, 64), QColor(left, left, left));
    return image;
}

// The path hangs on ORVANTA_SOURCE_DIR, which must name the root of the source tree. Left unset,
// the path is relative to the working directory, and the golden test stops at its load assertions
// if the files are not there.
QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("ORVANTA_SOURCE_DIR")).filePath(QStringLiteral("tests/data/photoquality/") + name);
}

} // namespace

// A flat image counts as fully exposed up to grey 8 and from 248 on. This is wider than the
// per-pixel clipping of the next test, where 6 is already free, so the exposure of a score is more
// than the clipped share of pixels. The 96 by 80 size also shows that reducing a flat image to the
// raster adds no false edges: sharpness is exactly 0.
TEST(PhotoQualityAnalysisServiceTest, UniformGreyIsFlatAndExtremesAreExposed)
{
    const PhotoQualityAnalysisService service;
    const struct
    {
        int grey;
        double exposure;
    } cases[] = {{0, 1}, {5, 1}, {8, 1}, {9, 0}, {128, 0}, {247, 0}, {248, 1}, {250, 1}, {255, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        const PhotoQualityCandidate candidate = service.score(input("grey", uniform(c.grey, QSize(96, 80))));
        EXPECT_EQ(candidate.score.sharpness, 0);
        EXPECT_EQ(candidate.score.exposure, c.exposure);
        EXPECT_FALSE(candidate.score.faceQuality.has_value());
        EXPECT_EQ(candidate.score.recommendation, PhotoQualityRecommendation::checkSuggested);
    }
}

// Only the left half is varied against an unclipped 128, so a clipped grey yields 2048 of 4096
// pixels, exactly 0.5.
TEST(PhotoQualityAnalysisServiceTest, ClippingStopsAtSixAndStartsAtTwoHundredFifty)
{
    const struct
    {
        int grey;
        double exposure;
    } cases[] = {{5, 0.5}, {6, 0}, {249, 0}, {250, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        const auto pixels
            = PhotoQualityAnalysisService::grayscalePixels(photoQualityAnalysisServiceHalves(c.grey, 128));
        EXPECT_EQ(PhotoQualityAnalysisService::clippedExposure(pixels), c.exposure);
    }
}

// The factor fits the square root of the photo's area over 512, capped at 1: 256 by 256 gives 256
// / 512 = 0.5. The 1024 by 256 row tells this from a rule on the shorter side, which would also
// give 0.5, whereas the area of 512 * 512 gives 1. Empty and negative sizes give 0.
TEST(PhotoQualityAnalysisServiceTest, SmallPhotosCountAsLessSharp)
{
    const PhotoQualityAnalysisService service;
    const QImage sharp = photoQualityAnalysisServiceHalves(0, 255);
    // The only unequal neighbours are columns 31 and 32, one pair in each of 64 rows, so the raw
    // value is 64 / 8064, about 0.0079.
    const double raw = PhotoQualityAnalysisService::sharpness(PhotoQualityAnalysisService::grayscalePixels(sharp));
    // One edge of 64 full steps.
    EXPECT_DOUBLE_EQ(raw, 64 * 255 / pairsTimes255);
    const struct
    {
        QSizeF size;
        double factor;
    } cases[] = {{QSizeF(256, 256), 0.5}, {QSizeF(512, 512), 1}, {QSizeF(4000, 3000), 1}, {QSizeF(1024, 256), 1},
        {QSizeF(0, 0), 0}, {QSizeF(-5, 10), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.width());
        EXPECT_DOUBLE_EQ(service.score(input("edge", sharp, c.size)).score.sharpness, raw * c.factor);
    }
    // Without a face, a photo of no size is always a review candidate.
    const auto tiny = service.score(input("tiny", sharp, QSizeF(0, 0)));
    EXPECT_EQ(service.reviewCandidates({tiny}).size(), 1U);
}

TEST(PhotoQualityAnalysisServiceTest, GoldenRastersAndScores)
{
    // Raster bytes and scores our drawing gives these committed images; saved results rely on
    // them staying the same.
    const PhotoQualityAnalysisService service;
    // Whole sums and pixel counts are stored instead of decimals, so the expected scores are
    // derived by the same division. For "translucent" the exposure is 2334 / 4096, about 0.57.
    const struct
    {
        const char *name;
        std::int64_t gradientSum;
        int clippedPixels;
    } cases[] = {
        {"gradient", 12544, 0},
        {"checker", 6420, 0},
        {"translucent", 9664, 2334},
        {"plasma", 31457, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QImage image(fixture(name + QStringLiteral(".png")));
        ASSERT_FALSE(image.isNull());
        QFile golden(fixture(name + QStringLiteral(".gray")));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        const QByteArray expected = golden.readAll();
        const auto pixels = PhotoQualityAnalysisService::grayscalePixels(image);
        // The size must be settled first, since the next line compares exactly 4096 bytes.
        ASSERT_EQ(expected.size(), 4096);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(pixels.values.data()), 4096), expected);
        // The input keeps its default pixel size of 512 by 512 whatever the fixture measures, so
        // no size factor enters the sharpness.
        const PhotoQualityScore score = service.score(input(c.name, image)).score;
        EXPECT_DOUBLE_EQ(score.sharpness, double(c.gradientSum) / pairsTimes255);
        EXPECT_DOUBLE_EQ(score.exposure, c.clippedPixels / 4096.0);
        EXPECT_FALSE(score.faceQuality.has_value());
    }
}

// The detector's box need not match the drawn one exactly, so the share may be off by a fifth of
// the drawn area. An image without a face and a null image both answer no value, which is
// different from a share of 0.
TEST(PhotoQualityAnalysisServiceTest, FaceQualityIsTheLargestFacesShare)
{
    const QImage portrait = SyntheticFace::portrait(256);
    const auto share = PhotoQualityAnalysisService::faceQuality(portrait);
    ASSERT_TRUE(share.has_value());
    const QRectF box = SyntheticFace::faceBox();
    EXPECT_NEAR(*share / (box.width() * box.height()), 1, 0.2);
    EXPECT_FALSE(PhotoQualityAnalysisService::faceQuality(SyntheticFace::landscape(384, 256)).has_value());
    EXPECT_FALSE(PhotoQualityAnalysisService::faceQuality(QImage()).has_value());
}

// A photo is reviewed when its sharpness is strictly below a limit. Without a face the limit is
// 0.025, or 0.035 from exposure 0.35 on; with a face of 0.01 it is 0.015, or 0.02 from exposure
// 0.45 on. The "small face" row is sharp enough for those limits and not exposed, so the face's
// share of 0.005 alone brings it in.
TEST(PhotoQualityAnalysisServiceTest, SharpnessLimits)
{
    const PhotoQualityAnalysisService service;
    const struct
    {
        const char *name;
        PhotoQualityCandidate candidate;
        bool reviewed;
    } cases[] = {
        {"no face, at the limit", scored("a", 0.025, 0.2), false},
        {"no face, below the limit", scored("a", 0.0249, 0.2), true},
        {"no face, exposed at 0.35", scored("a", 0.0349, 0.35), true},
        {"no face, exposed at 0.35, at the limit", scored("a", 0.035, 0.35), false},
        {"no face, exposed below 0.35", scored("a", 0.0251, 0.3499), false},
        {"face of 0.01, exposed at 0.45", scored("a", 0.0199, 0.45, 0.01), true},
        {"face of 0.01, exposed at 0.45, at the limit", scored("a", 0.02, 0.45, 0.01), false},
        {"face of 0.01, exposed below 0.45", scored("a", 0.0151, 0.4499, 0.01), false},
        {"face of 0.01, exposed below 0.45, below the limit", scored("a", 0.0149, 0.4499, 0.01), true},
        {"small face", scored("a", 0.03, 0, 0.005), true},
        {"larger face", scored("a", 0.03, 0, 0.02), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service.reviewCandidates({c.candidate}).size(), c.reviewed ? 1U : 0U);
    }
    EXPECT_TRUE(service.reviewCandidates({}).empty());
}

// The keys fit exposure plus 0.12 less sharpness: d has 0.12 - 0.02 = 0.1. In the input d stands
// between a and c, so c has to move past it while still staying behind a.
TEST(PhotoQualityAnalysisServiceTest, WorstFirstKeepsTheOrderOfEqualKeys)
{
    const PhotoQualityAnalysisService service;
    // Keys: b 1.12, a and c 0.12 (equal), d 0.1.
    const PhotoQualityAnalysisService::Candidates candidates {
        scored("a", 0, 0), scored("b", 0, 1), scored("d", 0.02, 0), scored("c", 0, 0)};
    EXPECT_EQ(assetIDs(service.reviewCandidates(candidates)), Names({"b", "a", "c", "d"}));

    const auto ranked = service.rankQualityCandidates(
        {input("x", uniform(128)), input("dark", uniform(0)), input("y", uniform(128))});
    EXPECT_EQ(assetIDs(ranked), Names({"dark", "x", "y"}));
    // The same two equal photos the other way round: ties follow the input order, not the
    // identifiers.
    EXPECT_EQ(assetIDs(service.rankQualityCandidates({input("y", uniform(128)), input("x", uniform(128))})),
        Names({"y", "x"}));
}

TEST(PhotoQualityAnalysisServiceTest, RecommendedPhoto)
{
    const PhotoQualityAnalysisService service;
    // With nothing to choose from there is no answer, but a single photo is recommended even when
    // fully exposed.
    EXPECT_FALSE(service.recommendedAssetID({}).has_value());
    EXPECT_EQ(service.recommendedAssetID({scored("only", 0, 1)}), QStringLiteral("only"));
    EXPECT_EQ(
        service.recommendedAssetID({scored("blurry", 0.01, 0), scored("sharp", 0.2, 0)}), QStringLiteral("sharp"));
    // A small face costs: 0.2 - 0.07 against 0.15.
    EXPECT_EQ(service.recommendedAssetID({scored("small-face", 0.2, 0, 0.01), scored("no-face", 0.15, 0)}),
        QStringLiteral("no-face"));
    // Here a tie goes to the lower identifier and not to the first one given, unlike in the
    // ranking.
    EXPECT_EQ(service.recommendedAssetID({scored("b", 0.1, 0), scored("a", 0.1, 0)}), QStringLiteral("a"));
    // Code-point order: U+FF21 comes before U+1F600, although its UTF-16 unit is the greater.
    const QString fullwidth = QString(QChar(0xFF21));
    // In UTF-16 this begins with the surrogate 0xD83D, which is below 0xFF21, so comparing the
    // strings unit by unit would pick the emoji.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    PhotoQualityCandidate first = scored("", 0.1, 0);
    PhotoQualityCandidate second = first;
    first.assetID = emoji;
    second.assetID = fullwidth;
    EXPECT_EQ(service.recommendedAssetID({first, second}), fullwidth);
}

TEST(PhotoQualityAnalysisServiceTest, BackgroundBatches)
{
    const PhotoQualityAnalysisService service;
    // Declared before the futures, and its destructor waits for tasks still running.
    QThreadPool pool;
    auto empty = service.reviewCandidatesInBackground({}, &pool);
    EXPECT_TRUE(empty.result().empty());

    auto ranked = service.rankInBackground({input("grey", uniform(128)), input("black", uniform(0))}, &pool);
    EXPECT_EQ(assetIDs(ranked.result()), Names({"black", "grey"}));
    // Both are soft enough for review. The edge of 128 steps gives 64 * 128 / (8064 * 255), about
    // 0.004, so it ranks just behind the flat grey at 0.
    auto review = service.reviewCandidatesInBackground(
        {input("grey", uniform(128)), input("edge", photoQualityAnalysisServiceHalves(64, 192))}, &pool);
    EXPECT_EQ(assetIDs(review.result()), Names({"grey", "edge"}));

    // One thumbnail without a bitmap fails the whole batch.
    auto failing = service.reviewCandidatesInBackground({input("grey", uniform(128)), input("none", QImage())}, &pool);
    // The task's exception is stored in the future and thrown again here, in the thread that asks
    // for the result.
    EXPECT_THROW(failing.result(), PhotoQualityAnalysisError);
    EXPECT_THROW(service.score(input("none", QImage())), PhotoQualityAnalysisError);
}

TEST(PhotoQualityAnalysisServiceTest, CandidateJson)
{
    PhotoQualityCandidate candidate = scored("photo", 0.0125, 0.5);
    candidate.byteCount = 12345;
    const QJsonObject json = candidate.toJson();
    // Missing optional values are left out of the object and not written as null; reading accepts
    // both forms, as the null face below shows.
    EXPECT_FALSE(json.contains(QStringLiteral("creationDate")));
    EXPECT_FALSE(json.value(QStringLiteral("score")).toObject().contains(QStringLiteral("faceQuality")));
    // The stored value is the Chinese label itself. Since reading refuses labels it does not know,
    // changing this text would make saved candidates unreadable.
    EXPECT_EQ(json.value(QStringLiteral("score")).toObject().value(QStringLiteral("recommendation")).toString(),
        QStringLiteral("建议检查"));
    EXPECT_EQ(PhotoQualityCandidate::fromJson(json), candidate);

    candidate.creationDate = at(0);
    candidate.score.faceQuality = 0.25;
    EXPECT_EQ(PhotoQualityCandidate::fromJson(candidate.toJson()), candidate);

    QJsonObject nullFace = json;
    QJsonObject nullFaceScore = json.value(QStringLiteral("score")).toObject();
    nullFaceScore.insert(QStringLiteral("faceQuality"), QJsonValue::Null);
    // toObject() returned a copy, so the changed score has to be put back into the outer object.
    nullFace.insert(QStringLiteral("score"), nullFaceScore);
    EXPECT_EQ(PhotoQualityCandidate::fromJson(nullFace)->score.faceQuality, std::nullopt);

    // One bad field refuses the whole candidate: an unknown label, a number written as text, or a
    // missing key, which the table marks with Undefined.
    const struct
    {
        const char *key;
        QJsonValue value;
    } refusedScores[] = {{"recommendation", QStringLiteral("删除")}, {"sharpness", QJsonValue::Undefined},
        {"exposure", QStringLiteral("0.5")}, {"recommendation", QJsonValue::Undefined}};
    for (const auto &c : refusedScores) {
        SCOPED_TRACE(c.key);
        QJsonObject score = json.value(QStringLiteral("score")).toObject();
        if (c.value.isUndefined())
            score.remove(QString::fromLatin1(c.key));
        else
            score.insert(QString::fromLatin1(c.key), c.value);
        QJsonObject broken = json;
        broken.insert(QStringLiteral("score"), score);
        EXPECT_FALSE(PhotoQualityCandidate::fromJson(broken).has_value());
    }
    // These keys are required at the top level; creationDate is not among them, as the first round
    // trip above succeeds without it.
    for (const char *key : {"assetID", "score", "byteCount"}) {
        SCOPED_TRACE(key);
        QJsonObject broken = json;
        broken.remove(QString::fromLatin1(key));
        EXPECT_FALSE(PhotoQualityCandidate::fromJson(broken).has_value());
    }
}
