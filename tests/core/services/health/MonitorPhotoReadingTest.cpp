// Reading monitor photos: the building blocks, the layout and panel geometry, and the whole
// chain on photos drawn by the test.
#include <QBuffer>
#include <QCoreApplication>
#include <QObject>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/health/BloodPressureDigitsSelector.h"
#include "core/services/health/BloodPressureOCR.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/health/Omron7124Display.h"
#include "support/MonitorPhoto.h"
#include "support/SevenSegmentPhoto.h"

using BloodPressureOCR::Guess;
using Line = TextRecognizer::RecognizedLine;
using Numbers = std::vector<std::int64_t>;

namespace {

// The bound of a wait for the chain's answer: reading the large photo takes seconds here, and
// several times as long in code built with the sanitizers.
#ifdef ORVANTA_SANITIZED
constexpr int monitorPhotoAnswerWaitMs = 600'000;
#else
constexpr int monitorPhotoAnswerWaitMs = 60'000;
#endif

QImage filled(int width, int height, QColor colour = Qt::gray, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST(MonitorPhotoBlocksTest, ExtractsPlausibleNumbers)
{
    const std::pair<const char *, Numbers> cases[] = {
        {"2024-05-17 08:30 135 88 72", {135, 88, 72}},
        {"2024-05-17 08:30 135/88 72", {72}},
        {"120/80", {}},
        {"12.5", {}},
        {"1,20", {}},
        {"1234", {}},
        {"19", {}},
        {"300", {300}},
        {"301", {}},
        {"7：45 118", {118}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(BloodPressureOCR::extractNumbers(QString::fromUtf8(text)), expected) << text;
}

TEST(MonitorPhotoBlocksTest, SizesGrayAndPreparedPictures)
{
    const std::tuple<QSize, QSize> grays[] = {{{4000, 3000}, {1200, 900}}, {{100, 50}, {100, 50}}};
    for (const auto &[size, expected] : grays) {
        const auto gray = BloodPressureOCR::grayImage(filled(size.width(), size.height()), 1200);
        ASSERT_TRUE(gray.has_value());
        EXPECT_EQ(QSize(gray->width, gray->height), expected);
    }
    const auto clear = BloodPressureOCR::grayImage(filled(30, 20, Qt::transparent, QImage::Format_ARGB32), 1200);
    ASSERT_TRUE(clear.has_value());
    EXPECT_TRUE(std::all_of(clear->pixels.begin(), clear->pixels.end(), [](std::uint8_t p) { return p == 255; }));
    EXPECT_FALSE(BloodPressureOCR::grayImage(QImage(), 1200).has_value());
    const std::tuple<QSize, QSize> prepared[]
        = {{{400, 300}, {1600, 1200}}, {{300, 200}, {1200, 800}}, {{4000, 3000}, {4000, 3000}}};
    for (const auto &[size, expected] : prepared)
        EXPECT_EQ(BloodPressureOCR::prepare(filled(size.width(), size.height())).size(), expected);
    // Contrast 1.35 about the middle: white stays white, 25 % grey darkens.
    const QImage contrasted = BloodPressureOCR::prepare(filled(1600, 10, QColor(64, 64, 64)));
    EXPECT_EQ(qGray(contrasted.pixel(0, 0)), 42);
    const std::tuple<QSize, QSize> thumbnails[]
        = {{{1600, 1200}, {1600, 1200}}, {{4000, 3000}, {1600, 1200}}, {{600, 400}, {1200, 800}}};
    for (const auto &[size, expected] : thumbnails)
        EXPECT_EQ(Omron7124Display::thumbnail(filled(size.width(), size.height()))->size(), expected);
    EXPECT_FALSE(Omron7124Display::thumbnail(QImage()).has_value());
}

TEST(MonitorPhotoBlocksTest, SortsTextIntoReadingOrder)
{
    const auto order = BloodPressureOCR::readingOrder(
        {{QStringLiteral("b"), 0.6, 0.50, 0.1}, {QStringLiteral("top"), 0.9, 0.80, 0.1},
            {QStringLiteral("a"), 0.2, 0.55, 0.1}, {QStringLiteral("small"), 0.1, 0.52, 0.05}});
    QStringList texts;
    for (const auto &item : order)
        texts << item.text;
    EXPECT_EQ(texts, QStringList({QStringLiteral("top"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(MonitorPhotoBlocksTest, TurnsImagesByOrientationTags)
{
    const QImage photo = MonitorPhoto::asymmetric();
    for (const ImageOrientation orientation :
        {ImageOrientation::Up, ImageOrientation::Down, ImageOrientation::Left, ImageOrientation::Right}) {
        const QImage stored = ImageOrientations::stored(photo, orientation);
        EXPECT_EQ(ImageOrientations::shown(stored, orientation), photo);
        EXPECT_EQ(ImageFileRenderer::normalizedImage(stored, ImageOrientations::transformation(orientation))
                      .convertToFormat(photo.format()),
            photo);
    }
    // Left shows the stored pixels turned a quarter counter-clockwise: the top-left corner goes to the bottom left.
    QImage marked = filled(40, 20, Qt::white);
    marked.setPixelColor(0, 0, Qt::black);
    EXPECT_EQ(ImageOrientations::shown(marked, ImageOrientation::Left).pixelColor(0, 39), QColor(Qt::black));
}

// Text lines at normalised centres, boxes of the given size.
Line line(const char *text, double cx, double cy, double w = 0.08, double h = 0.03)
{
    return {QString::fromUtf8(text), QRectF(cx - w / 2, cy - h / 2, w, h)};
}

std::vector<Line> layoutLines(double sysY, double diaY, double pulseY)
{
    return {line("HEM-7124", 0.6, 0.85, 0.3), line("高压", 0.15, sysY), line("低 压", 0.15, diaY),
        line("脉搏", 0.15, pulseY)};
}

TEST(MonitorLayoutTest, LocatesLabelsAndModelText)
{
    const auto located = Omron7124Display::locate(layoutLines(0.7, 0.65, 0.59));
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(located->orientation, ImageOrientation::Up);
    EXPECT_EQ(located->labels.size(), 3U);
    EXPECT_FALSE(Omron7124Display::locate(layoutLines(0.7, 0.65, 0.56)).has_value()); // gaps 0.05 and 0.09
    auto twice = layoutLines(0.7, 0.6, 0.5);
    twice.push_back(line("高压", 0.8, 0.2));
    EXPECT_FALSE(Omron7124Display::locate(twice).has_value());
    auto modelLeft = layoutLines(0.7, 0.6, 0.5);
    modelLeft[0] = line("HEM-7124", 0.05, 0.85, 0.06);
    EXPECT_FALSE(Omron7124Display::locate(modelLeft).has_value());
    // Turned a quarter: the labels stand in a row, pulse right of systolic.
    const std::vector<Line> row {line("HEM-7124", 0.15, 0.55, 0.03, 0.3), line("高压", 0.3, 0.2, 0.03, 0.08),
        line("低压", 0.4, 0.2, 0.03, 0.08), line("脉搏", 0.5, 0.2, 0.03, 0.08)};
    const auto turned = Omron7124Display::locate(row);
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->orientation, ImageOrientation::Right);
    // Turned 30°: neither direction dominates.
    const std::vector<Line> slanted {
        line("HEM-7124", 0.6, 0.85, 0.3), line("高压", 0.2, 0.7), line("低压", 0.25, 0.61), line("脉搏", 0.3, 0.53)};
    EXPECT_FALSE(Omron7124Display::locate(slanted).has_value());
}

TEST(MonitorLayoutTest, ReadsNothingWhenCropsLeaveThePicture)
{
    const GrayImage picture {600, 800, std::vector<std::uint8_t>(600 * 800, 200)};
    const Omron7124Display past {ImageOrientation::Up, QRectF(0.7, 0.8, 0.3, 0.04),
        {QRectF(0.1, 0.7, 0.08, 0.03), QRectF(0.1, 0.6, 0.08, 0.03), QRectF(0.1, 0.5, 0.08, 0.03)}};
    EXPECT_FALSE(past.readings(picture).has_value());
    // Label gaps of a few pixels: the divider's window would reach above the first row.
    const Omron7124Display squeezed {ImageOrientation::Up, QRectF(0.4, 0.999, 0.3, 0.0005),
        {QRectF(0.1, 0.997, 0.08, 0.001), QRectF(0.1, 0.995, 0.08, 0.001), QRectF(0.1, 0.993, 0.08, 0.001)}};
    EXPECT_FALSE(squeezed.readings(picture).has_value());
}

VisionRectangleObservation outline(QRectF box)
{
    // Normalised, origin bottom left: box.y() is the lower edge.
    return {QPointF(box.left(), box.y() + box.height()), QPointF(box.right(), box.y() + box.height()),
        QPointF(box.right(), box.y()), QPointF(box.left(), box.y()), 1, {}};
}

TEST(RectifiedDisplayTest, NeedsUprightPanelsThatAgree)
{
    // Two panels side by side on a 1000 × 700 picture, each 300 × 500 pixels.
    QImage photo = filled(1000, 700, QColor(225, 225, 220));
    const auto place = [&](int x, const QString &pulse) {
        QPainter painter(&photo);
        painter.drawImage(x, 100, SevenSegmentPhoto::stackedPanel(QStringLiteral("128"), QStringLiteral("82"), pulse));
    };
    place(100, QStringLiteral("66"));
    place(600, QStringLiteral("66"));
    const VisionRectangleObservation left = outline({0.1, 100.0 / 700, 0.3, 500.0 / 700});
    const VisionRectangleObservation right = outline({0.6, 100.0 / 700, 0.3, 500.0 / 700});
    const std::vector<Line> brands {line("OMRON", 0.25, 0.9, 0.2, 0.04), line("OMRON", 0.75, 0.9, 0.2, 0.04)};
    const auto both = BloodPressureOCR::rectifiedDisplayGuess(photo, brands, {left, right});
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->candidates, (Numbers {128, 82, 66}));
    EXPECT_TRUE(both->isConfident);
    // Without brand, labels or three numbers inside, a panel is not believed.
    EXPECT_FALSE(BloodPressureOCR::rectifiedDisplayGuess(photo, {}, {left}).has_value());
    // Labels beside the panel in the right order count; in the wrong order they do not.
    const std::vector<Line> labels {line("SYS", 0.05, 0.7), line("DIA", 0.05, 0.45), line("PUL", 0.05, 0.25)};
    EXPECT_TRUE(BloodPressureOCR::rectifiedDisplayGuess(photo, labels, {left}).has_value());
    const std::vector<Line> shuffled {line("SYS", 0.05, 0.45), line("DIA", 0.05, 0.25), line("PUL", 0.05, 0.7)};
    EXPECT_FALSE(BloodPressureOCR::rectifiedDisplayGuess(photo, shuffled, {left}).has_value());
    // Three numbers inside must match the reading from the top down.
    const std::vector<Line> inside {
        line("128", 0.25, 0.7, 0.1, 0.05), line("82", 0.25, 0.45, 0.1, 0.05), line("66", 0.25, 0.2, 0.1, 0.05)};
    EXPECT_TRUE(BloodPressureOCR::rectifiedDisplayGuess(photo, inside, {left}).has_value());
    const std::vector<Line> misread {
        line("82", 0.25, 0.7, 0.1, 0.05), line("128", 0.25, 0.45, 0.1, 0.05), line("66", 0.25, 0.2, 0.1, 0.05)};
    EXPECT_FALSE(BloodPressureOCR::rectifiedDisplayGuess(photo, misread, {left}).has_value());
    // Square and too narrow panels are skipped.
    EXPECT_FALSE(BloodPressureOCR::rectifiedDisplayGuess(photo, brands, {outline({0.1, 100.0 / 700, 0.5, 500.0 / 700})})
                     .has_value());
    EXPECT_FALSE(
        BloodPressureOCR::rectifiedDisplayGuess(photo, brands, {outline({0.1, 100.0 / 700, 0.225, 500.0 / 700})})
            .has_value());
    // Panels that disagree give nothing.
    place(600, QStringLiteral("68"));
    EXPECT_EQ(BloodPressureOCR::rectifiedDisplayGuess(photo, brands, {right})->candidates, (Numbers {128, 82, 68}));
    EXPECT_FALSE(BloodPressureOCR::rectifiedDisplayGuess(photo, brands, {left, right}).has_value());
}

TEST(MonitorPhotoChainTest, EachAttemptReadsThePhotoMadeForIt)
{
    const Numbers expected {128, 82, 66};
    const QImage layoutPhoto = MonitorPhoto::layoutMonitor();
    const auto layout = BloodPressureOCR::omron7124Guess(*Omron7124Display::thumbnail(layoutPhoto), true);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->candidates, expected);
    EXPECT_TRUE(layout->isConfident);

    const QImage panelPhoto = MonitorPhoto::brandedMonitor();
    const auto rectified = BloodPressureOCR::rectifiedDisplayGuess(panelPhoto);
    ASSERT_TRUE(rectified.has_value());
    EXPECT_EQ(rectified->candidates, expected);

    const QImage displayPhoto = MonitorPhoto::plainDisplay();
    const auto selection = BloodPressureDigitsSelector::best(*BloodPressureOCR::grayImage(displayPhoto, 1200));
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->candidates, expected);

    const QImage textPhoto
        = MonitorPhoto::printedText({QStringLiteral("SYS 128"), QStringLiteral("DIA 82"), QStringLiteral("PUL 66")});
    EXPECT_EQ(BloodPressureOCR::readWithVision(textPhoto), expected);
}

// The whole chain reads each of those photos, confidently.
TEST(MonitorPhotoChainTest, TheChainReadsEveryKindOfPhoto)
{
    const Numbers expected {128, 82, 66};
    const QImage photos[]
        = {MonitorPhoto::layoutMonitor(), MonitorPhoto::brandedMonitor(), MonitorPhoto::plainDisplay(),
            MonitorPhoto::printedText({QStringLiteral("SYS 128"), QStringLiteral("DIA 82"), QStringLiteral("PUL 66")})};
    for (const QImage &photo : photos) {
        const Guess guess = BloodPressureOCR::makeGuess(photo, true);
        EXPECT_EQ(guess.candidates, expected);
        EXPECT_TRUE(guess.isConfident);
    }
}

TEST(MonitorPhotoChainTest, TellsHowTheMonitorIsTurned)
{
    const QImage lying = ImageOrientations::stored(MonitorPhoto::layoutMonitor(), ImageOrientation::Right);
    const QImage work = *Omron7124Display::thumbnail(lying);
    const auto turned = BloodPressureOCR::omron7124Guess(work, true);
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->photoOrientation, ImageOrientation::Right);
    EXPECT_EQ(turned->candidates, (Numbers {128, 82, 66}));
    // Not allowed to turn it, the reader reads nothing from it.
    const auto upright = BloodPressureOCR::omron7124Guess(work, false);
    EXPECT_TRUE(!upright || upright->candidates.empty());
    // A monitor it recognises but cannot read gives only the turn; the other attempts are not made.
    const Guess blank = BloodPressureOCR::makeGuess(
        ImageOrientations::stored(
            MonitorPhoto::layoutMonitor(QStringLiteral("1"), QString(), QString()), ImageOrientation::Right),
        true);
    EXPECT_EQ(blank.photoOrientation, ImageOrientation::Right);
    EXPECT_TRUE(blank.candidates.empty());
}

TEST(MonitorPhotoChainTest, ReadsOneNumberOnlyWhenThereIsOne)
{
    EXPECT_EQ(BloodPressureOCR::readSingle(MonitorPhoto::printedText({QStringLiteral("72 98")})), std::nullopt);
    EXPECT_EQ(BloodPressureOCR::readSingle(MonitorPhoto::printedText({QStringLiteral("PUL 72")})), 72);
}

TEST(MonitorPhotoChainTest, AnswersOnceForEveryPhoto)
{
    QObject receiver;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    MonitorPhoto::plainDisplay().save(&buffer, "JPEG");
    const QImage damaged = QImage::fromData(jpeg.left(jpeg.size() / 3));
    const std::pair<QImage, ImageOrientation> photos[]
        = {{QImage(), ImageOrientation::Up}, {damaged, ImageOrientation::Up}, {filled(12, 9), ImageOrientation::Left},
            {filled(2000, 1500, Qt::black), ImageOrientation::Down}};
    for (const auto &[photo, orientation] : photos) {
        int answers = 0;
        Guess answered {1, 1, 1, {}, true, ImageOrientation::Left};
        BloodPressureOCR::guess(photo, orientation, true, &receiver, [&](const Guess &guess) {
            ++answers;
            answered = guess;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, monitorPhotoAnswerWaitMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answered, Guess::empty());
        int singles = 0;
        BloodPressureOCR::singleReading(photo, orientation, &receiver, [&](std::optional<std::int64_t> value) {
            ++singles;
            EXPECT_FALSE(value.has_value());
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return singles > 0; }, monitorPhotoAnswerWaitMs));
        EXPECT_EQ(singles, 1);
    }
}

} // namespace
