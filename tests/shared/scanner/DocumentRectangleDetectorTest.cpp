/*
 * Runs the page detector on generated photos, two stored phone photos and plain surfaces, and
 * measures how far the found corners lie from the true ones. Generated photos bring their true
 * corners along, so a test can make a photo from a seed, detect and compare. Other tests count the
 * passes the detector makes, turn a camera frame, or wait for an asynchronous answer. The screen
 * and object modes are also run on one shared set of candidates, which must give the same outlines
 * as separate runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include <QDir>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QTest>
#include <QTransform>

#include "shared/scanner/DocumentRectangleDetector.h"
#include "support/SyntheticPagePhoto.h"

namespace {

using Passes = DocumentRectangleDetector::PassCounts;

// One colour throughout, so there is no outline to find and a test can look at the passes or the
// size alone.
QImage documentRectangleDetectorPlain(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(120, 110, 100));
    return image;
}

// The largest distance between a found corner and the true one, after both start at the
// corner nearest the photo's top left.
double cornerError(const DocumentQuad &found, const std::array<QPointF, 4> &truth, const QSize &size)
{
    const DocumentQuad expected {truth[0], truth[1], truth[2], truth[3]};
    const DocumentQuad a = found.orderedForImage(size);
    const DocumentQuad b = expected.orderedForImage(size);
    const QPointF pairs[][2] = {
        {a.topLeft, b.topLeft}, {a.topRight, b.topRight}, {a.bottomRight, b.bottomRight}, {a.bottomLeft, b.bottomLeft}};
    // The distance is in fractions, not pixels. The limit of 0.02 used by the tests is about 22
    // pixels across a width of 1080 and 38 along a height of 1920.
    double worst = 0;
    for (const auto &pair : pairs)
        worst = std::max(worst, std::hypot(pair[0].x() - pair[1].x(), pair[0].y() - pair[1].y()));
    return worst;
}

// Document mode with the detector's default size and contrast levels on an image that needs no
// turning. Tests that vary one of these call the detector themselves.
std::optional<DocumentQuad> detectDocument(const QImage &image)
{
    return DocumentRectangleDetector().detect(image, DocumentRectangleDetector::defaultMaxDim,
        DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, ScanMode::document,
        true);
}

} // namespace

TEST(DocumentRectangleDetectorTest, PreparedImage)
{
    EXPECT_TRUE(DocumentRectangleDetector::preparedImage(QImage(), 1400).isNull());
    const QImage small = documentRectangleDetectorPlain(QSize(800, 600));
    // An image within the limit comes back with its pixel data shared, not scaled or copied.
    EXPECT_EQ(DocumentRectangleDetector::preparedImage(small, 1400).cacheKey(), small.cacheKey());
    EXPECT_EQ(DocumentRectangleDetector::preparedImage(documentRectangleDetectorPlain(QSize(2800, 1400)), 1400).size(),
        QSize(1400, 700));
}

// The numbers follow a pattern: two rectangle passes plus one for each usable contrast level, and
// one segmentation pass plus one for the first level if that is usable. Two levels give 4 and 2.
// With a first level that is not a number, one copy remains for the rectangles and none for the
// segmentation, which gives 3 and 1. Page modes make no pass at 48 pixels wide or 8 high but do at
// 49 by 9, while document mode has no such limit at 48.
TEST(DocumentRectangleDetectorTest, PassesRunByModeSizeAndContrastLevels)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char *name;
        QSize size;
        ScanMode mode;
        std::vector<float> levels;
        int rectangle;
        int segmentation;
    } cases[] = {
        {"usual levels", {300, 200}, ScanMode::document, {1.3F, 1.5F}, 4, 2},
        {"no contrast levels", {300, 200}, ScanMode::document, {}, 2, 1},
        {"screen has no segmentation", {300, 200}, ScanMode::screen, {1.3F, 1.5F}, 4, 0},
        {"object has no segmentation", {300, 200}, ScanMode::object, {1.3F}, 3, 0},
        {"failed first copy", {300, 200}, ScanMode::document, {notANumber, 1.5F}, 3, 1},
        {"page mode, 48 wide", {48, 200}, ScanMode::page, {1.3F}, 0, 0},
        {"left page, 8 high", {300, 8}, ScanMode::leftPage, {1.3F}, 0, 0},
        {"right page, 49 by 9", {49, 9}, ScanMode::rightPage, {}, 2, 1},
        {"document, 48 wide", {48, 200}, ScanMode::document, {}, 2, 1},
        {"zero size", {0, 0}, ScanMode::document, {1.3F}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The detector counts into this object through a pointer, so a new one for each case keeps
        // the counts apart.
        Passes passes;
        // The zero size stands for an image without pixels, which has to end before the first
        // pass.
        const QImage image = c.size.isEmpty() ? QImage() : documentRectangleDetectorPlain(c.size);
        EXPECT_FALSE(DocumentRectangleDetector(&passes).detect(
            image, 1400, c.levels, QImageIOHandler::TransformationNone, c.mode, true));
        EXPECT_EQ(passes.rectangle.load(), c.rectangle);
        EXPECT_EQ(passes.segmentation.load(), c.segmentation);
    }
}

TEST(DocumentRectangleDetectorTest, TinyAndThinImagesGiveNothing)
{
    for (const QSize size : {QSize(1, 1), QSize(7, 7), QSize(2, 3000), QSize(3000, 3), QSize(17, 17)}) {
        for (const ScanMode mode : ScanModes::allCases) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(ScanModes::rawValue(mode))
                             .toStdString());
            // Both entries are tried: the one for photos with size and contrast levels, and the
            // one for camera frames, here with a quarter turn that swaps the thin side.
            EXPECT_FALSE(DocumentRectangleDetector().detect(documentRectangleDetectorPlain(size), 1400, {1.3F, 1.5F},
                QImageIOHandler::TransformationNone, mode, true));
            EXPECT_FALSE(DocumentRectangleDetector().detect(documentRectangleDetectorPlain(size), 90, mode, true));
        }
    }
}

// The parameter is the seed of the generated photo, so a failing case can be repeated from its
// number.
class GeneratedPageTest : public ::testing::TestWithParam<quint32>
{
};

TEST_P(GeneratedPageTest, IsFound)
{
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(GetParam());
    const std::optional<DocumentQuad> found = detectDocument(photo.image);
    // Stops here without an outline, because the next line reads its value.
    ASSERT_TRUE(found);
    EXPECT_LE(cornerError(*found, *photo.corners, photo.image.size()), 0.02);
}

// The end of the range is excluded: twelve photos, from seeds 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPageTest, ::testing::Range<quint32>(1, 13));

// Phone photos of a tilted page on a patterned cloth and on a wooden desk under uneven
// light, shrunk: the page, not an outline of the pattern or grain around it.
TEST(DocumentRectangleDetectorTest, FindsThePageInPhonePhotos)
{
    // The true corners are fractions of the photo, running from the top left by way of the top
    // right and bottom right to the bottom left.
    const struct
    {
        const char *file;
        std::array<QPointF, 4> corners;
    } photos[] = {
        {"checked-cloth.jpg", {{{0.23925, 0.04000}, {0.70558, 0.14421}, {0.59617, 0.96000}, {0.16468, 0.90936}}}},
        {"wood-desk.jpg", {{{0.06223, 0.24961}, {0.71675, 0.11478}, {0.89200, 0.78203}, {0.32611, 0.83841}}}},
    };
    for (const auto &photo : photos) {
        SCOPED_TRACE(photo.file);
        // The photos are read below the directory in this environment variable, which must
        // therefore be set for the run. A photo that cannot be read stops at the null check and is
        // not mistaken for a page that was missed.
        const QImage image(QDir(qEnvironmentVariable("ORVANTA_SOURCE_DIR"))
                               .filePath(QStringLiteral("tests/data/pagephotos/") + QLatin1String(photo.file)));
        ASSERT_FALSE(image.isNull());
        const std::optional<DocumentQuad> found = detectDocument(image);
        ASSERT_TRUE(found);
        EXPECT_LE(cornerError(*found, photo.corners, image.size()), 0.02);
    }
}

TEST(DocumentRectangleDetectorTest, FindsTextLinesOfAPageWithoutEdges)
{
    SyntheticPagePhoto::Options options;
    options.invisibleEdges = true;
    options.corners = {{{0.12, 0.13}, {0.88, 0.13}, {0.88, 0.87}, {0.12, 0.87}}};
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(3, options);
    const std::optional<DocumentQuad> found = detectDocument(photo.image);
    ASSERT_TRUE(found);
    // The band of text inside the page, not the photo.
    const DocumentQuad page {{0.11, 0.12}, {0.89, 0.12}, {0.89, 0.88}, {0.11, 0.88}};
    // The box is 0.01 larger than the page on each side, which leaves room for small errors, but
    // an outline of the whole photo would not fit in it.
    EXPECT_TRUE(page.contains(*found, 0));
    // The page covers about 0.56 of the photo. Asking for more than 0.15 rules out a single word
    // or a thin strip as the answer.
    EXPECT_GT(found->areaRatio(), 0.15);
}

// A page lying across the photo, its long side nearly spanning it: too wide in the photo's
// fractions for a page outline, it is found as the sheet among the foreground objects.
TEST(DocumentRectangleDetectorTest, FindsAPageLyingAcrossThePhoto)
{
    SyntheticPagePhoto::Options across;
    // The page takes up about 95 % of the photo's width but little more than a third of its
    // height.
    across.corners = {{{0.025, 0.34}, {0.975, 0.31}, {0.97, 0.68}, {0.03, 0.70}}};
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(4, across);
    const std::optional<DocumentQuad> found = detectDocument(photo.image);
    ASSERT_TRUE(found);
    EXPECT_LE(cornerError(*found, *across.corners, photo.image.size()), 0.02);
}

TEST(DocumentRectangleDetectorTest, NothingWithoutAPage)
{
    // Half the usual size: the foreground fallback that runs when no page qualifies costs
    // with the pixels, and the detector works on at most 1400 pixels either way.
    SyntheticPagePhoto::Options table;
    table.drawsPage = false;
    table.size = QSize(600, 800);
    EXPECT_FALSE(detectDocument(SyntheticPagePhoto::make(5, table).image));
}

TEST(DocumentRectangleDetectorTest, NothingForAPageHuggingThreeBorders)
{
    SyntheticPagePhoto::Options hugging;
    // Lines of text could be found as an outline by themselves, as on the page without edges, and
    // would hide what is tested here.
    hugging.drawsText = false;
    // The left, top and right sides lie 0.004 from the photo's borders and just the lower one runs
    // through the picture. Such an outline can hardly be told from the photo's own frame and must
    // be refused.
    hugging.corners = {{{0.004, 0.004}, {0.996, 0.004}, {0.996, 0.7}, {0.004, 0.7}}};
    EXPECT_FALSE(detectDocument(SyntheticPagePhoto::make(1, hugging).image));
}

TEST(DocumentRectangleDetectorTest, CameraFrameTurnsByItsOwnRotation)
{
    // A portrait scene that the camera delivers as a landscape buffer to be turned a quarter
    // turn clockwise; the outline refers to the turned, portrait frame.
    SyntheticPagePhoto::Options options;
    options.size = QSize(1080, 1920);
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(7, options);
    // Turned a quarter counter-clockwise, so the clockwise 90 degrees passed to the detector bring
    // it upright again.
    const QImage buffer = photo.image.transformed(QTransform().rotate(-90));
    ASSERT_EQ(buffer.size(), QSize(1920, 1080));
    const DocumentRectangleDetector detector;
    const std::optional<DocumentQuad> turned = detector.detect(buffer, 90, ScanMode::document, false);
    ASSERT_TRUE(turned);
    // The true corners are used unchanged. An outline that referred to the landscape buffer would
    // miss them by far.
    EXPECT_LE(cornerError(*turned, *photo.corners, options.size), 0.02);
    // An upright frame is not turned.
    const std::optional<DocumentQuad> upright = detector.detect(photo.image, 0, ScanMode::document, false);
    ASSERT_TRUE(upright);
    EXPECT_LE(cornerError(*upright, *photo.corners, options.size), 0.02);
}

TEST(DocumentRectangleDetectorTest, AsynchronousEntryAnswersItsLivingReceiver)
{
    const QImage image = SyntheticPagePhoto::make(8).image;
    const DocumentRectangleDetector detector;
    QObject receiver;
    // The outer optional tells whether an answer has come, the inner one whether it holds an
    // outline. With a single level, an answer without a page would look like no answer and the
    // wait would run to its end.
    std::optional<std::optional<DocumentQuad>> answer;
    detector.detect(
        image, ScanMode::document, &receiver, [&answer](std::optional<DocumentQuad> quad) { answer = quad; });
    // Waiting this way runs the event loop, through which the answer reaches the receiver's
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000));
    EXPECT_TRUE(answer->has_value());

    // Must outlive the background work, which counts into it after the temporary detector below is
    // gone. The wait for the fourth pass comes before the end of the test for this reason too.
    Passes passes;
    auto gone = std::make_unique<QObject>();
    bool called = false;
    DocumentRectangleDetector(&passes).detect(
        image, ScanMode::document, gone.get(), [&called](auto) { called = true; });
    // The receiver goes before the event loop runs again, so an answer that comes later has nobody
    // to go to.
    gone.reset();
    // The work is not cut short by the loss of the receiver: the four rectangle passes still take
    // place. The 200 ms after them give a wrongly delivered answer time to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&passes] { return passes.rectangle.load() == 4; }, 60000));
    QTest::qWait(200);
    EXPECT_FALSE(called);
}

namespace {

// The screen and object modes on one photo: neither runs the segmentation, so they share the
// collected candidates and differ only in how these are evaluated.
std::array<std::optional<DocumentQuad>, 2> detectScreenAndObject(const QImage &image)
{
    using Detector = DocumentRectangleDetector;
    // Scaled once and used for both collecting and evaluating, so the candidates and the pixels
    // they are judged on belong together.
    const QImage prepared = Detector::preparedImage(image, Detector::defaultMaxDim);
    const Detector::CandidateSet candidates = Detector::collectCandidates(
        prepared, QImageIOHandler::TransformationNone, Detector::defaultContrastLevels, false);
    std::array<std::optional<DocumentQuad>, 2> found;
    const ScanMode modes[] = {ScanMode::screen, ScanMode::object};
    for (size_t i = 0; i < 2; ++i)
        found[i] = Detector::evaluate(prepared, QImageIOHandler::TransformationNone, candidates, modes[i], true);
    return found;
}

} // namespace

// Sharing the candidates gives what each mode finds on its own.
TEST(DocumentRectangleDetectorTest, ScreenAndObjectShareTheirCandidates)
{
    const QImage image = SyntheticPagePhoto::framed(1, SyntheticPagePhoto::Framed::screen).image;
    const std::array<std::optional<DocumentQuad>, 2> shared = detectScreenAndObject(image);
    const ScanMode modes[] = {ScanMode::screen, ScanMode::object};
    for (size_t i = 0; i < 2; ++i) {
        const std::optional<DocumentQuad> alone
            = DocumentRectangleDetector().detect(image, DocumentRectangleDetector::defaultMaxDim,
                DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, modes[i], true);
        // Both sides must agree on whether there is an outline before their corners can be
        // compared.
        ASSERT_EQ(alone.has_value(), shared[i].has_value());
        if (alone) {
            // Exact equality without a tolerance: sharing saves work and may not change the
            // arithmetic.
            EXPECT_EQ(*alone, *shared[i]);
        }
    }
}

namespace SyntheticPagePhoto {

// GoogleTest finds this function through the namespace of its argument, so it has to stand in
// SyntheticPagePhoto and not in the unnamed namespace. It puts a readable word into the parameter
// output.
void PrintTo(Framed kind, std::ostream *out)
{
    *out << (kind == Framed::screen ? "screen" : "picture");
}

} // namespace SyntheticPagePhoto

namespace {

// The parameter pairs the kind of framed object with a seed. Both outlines of a photo are known,
// the inner one and the outer one.
class FramedPhotoTest : public ::testing::TestWithParam<std::tuple<SyntheticPagePhoto::Framed, quint32>>
{
};

// The screen mode finds the inner outline, the object mode the outer one.
TEST_P(FramedPhotoTest, ScreenAndObjectFindTheirOutlines)
{
    const auto [kind, seed] = GetParam();
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::framed(seed, kind);
    const auto [screen, object] = detectScreenAndObject(photo.image);
    ASSERT_TRUE(screen);
    // Checked against different corners of the same photo, so two modes that both returned one
    // outline would fail.
    EXPECT_LE(cornerError(*screen, *photo.innerCorners, photo.image.size()), 0.02);
    ASSERT_TRUE(object);
    EXPECT_LE(cornerError(*object, *photo.corners, photo.image.size()), 0.02);
}

// Two kinds with seeds 1 to 4 make eight cases.
INSTANTIATE_TEST_SUITE_P(ScreensAndPictures, FramedPhotoTest,
    ::testing::Combine(::testing::Values(SyntheticPagePhoto::Framed::screen, SyntheticPagePhoto::Framed::picture),
        ::testing::Range<quint32>(1, 5)));

class LoneSheetTest : public ::testing::TestWithParam<quint32>
{
};

// A blank sheet in both modes: a printed block inside a page would pair with it as a frame.
TEST_P(LoneSheetTest, IsFoundInBothModes)
{
    SyntheticPagePhoto::Options blank;
    blank.drawsText = false;
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(GetParam(), blank);
    // The loop keeps the returned array alive until it ends. With no second outline in the photo,
    // both modes must settle on the sheet's edge.
    for (const std::optional<DocumentQuad> &found : detectScreenAndObject(photo.image)) {
        ASSERT_TRUE(found);
        EXPECT_LE(cornerError(*found, *photo.corners, photo.image.size()), 0.02);
    }
}

// Seeds 1, 2 and 3, as the end is excluded.
INSTANTIATE_TEST_SUITE_P(Seeds, LoneSheetTest, ::testing::Range<quint32>(1, 4));

} // namespace
