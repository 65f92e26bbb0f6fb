// The before-and-after slider on the offscreen platform: the divider's bounds under real drags,
// the pictures it loads and the cards under it.
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "../ImageTestSupport.h"
#include "features/conversion/imagecompression/ImageComparisonArea.h"
#include "features/conversion/imagecompression/ImageComparisonSlider.h"
#include "platform/image/ImageFormats.h"

using namespace ImageTestSupport;

namespace {

// Polls about every 20 ms. QTest::qWait runs the event loop meanwhile, so work that reports back
// through queued events can finish. The condition is tested before the first wait and once more
// after the loop, so one that turns true during the last wait still counts. Only the nominal waits
// are added up, so the real time can run past timeoutMs.
bool waitForSlider(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    for (int waited = 0; !condition() && waited < timeoutMs; waited += 20)
        QTest::qWait(20);
    return condition();
}

// Delivers the event straight to the target and returns once it is handled, so the split can be
// checked on the next line. No hit test takes place, which lets a test use positions outside the
// widget, such as x = -80.
void imageComparisonSliderSend(QWidget *target, QEvent::Type type, const QPointF &position)
{
    // A move names no button as its cause but reports the left one as held; a release names the
    // left button and reports none held. Each move sent here claims a held button, even one sent
    // after the release, so a drag has to end through the release event itself.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Both pictures come from seed 7 and have the same 3:2 shape, but the second has half the width
// and height and is a JPEG, so the two cards have different sizes to show. The temporary folder
// removes the files with the fixture.
class ComparisonSlider : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString original;
    QString compressed;

    void SetUp() override
    {
        ImageFormats::ensureRegistered();
        original = save(photoLike(QSize(300, 200), 7), dir.filePath(QStringLiteral("original.png")), "png");
        compressed = save(photoLike(QSize(150, 100), 7), dir.filePath(QStringLiteral("compressed.jpg")), "jpeg", 40);
    }
};

// Returns the text of every label with that name below the card. Comparing the result with a
// one-item list therefore also proves that there is exactly one such label.
QStringList labelTexts(QWidget *card, const QString &name)
{
    QStringList texts;
    for (QLabel *label : card->findChildren<QLabel *>(name))
        texts << label->text();
    return texts;
}

} // namespace

TEST(ComparisonGeometry, KeepsTheSplitDividerAndHandleInsideTheArea)
{
    struct Case
    {
        double x;
        double split;
    };
    // At a width of 400, x = 2 gives 0.005 and is raised to 0.02, 392 gives exactly 0.98, and 900
    // gives 2.25 and is lowered to 0.98.
    const Case cases[] = {{-40, 0.02}, {0, 0.02}, {2, 0.02}, {200, 0.5}, {392, 0.98}, {400, 0.98}, {900, 0.98}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(ImageComparisonArea::clampedSplit(c.x, 400), c.split);
    }
    // A width of 0 cannot be divided by, so the lower bound is the expected answer.
    EXPECT_DOUBLE_EQ(ImageComparisonArea::clampedSplit(10, 0), 0.02) << "no width yet";
    // The plain product 0.98 × 100 = 98 would fail here, since the offset may be at most 97.5. The
    // left end is not moved in: 0.02 × 100 stays 2.
    EXPECT_LE(ImageComparisonArea::dividerOffset(0.98, 100) + 2.5, 100.0);
    EXPECT_DOUBLE_EQ(ImageComparisonArea::dividerOffset(0.02, 100), 2.0);
    // The divider itself would be at 392 and 8. The handle's centre is held 14 from either edge
    // instead: 400 - 14 = 386, and 14.
    EXPECT_DOUBLE_EQ(ImageComparisonArea::handleCentre(0.98, 400), 386.0);
    EXPECT_DOUBLE_EQ(ImageComparisonArea::handleCentre(0.02, 400), 14.0);
}

TEST_F(ComparisonSlider, DraggingBeyondEitherEdgeStopsAtTwoAndNinetyEightPercent)
{
    ImageComparisonSlider slider(original, compressed);
    slider.resize(400, 400);
    slider.show();
    ASSERT_TRUE(waitForSlider([&] { return slider.comparisonArea()->hasImages(); }));
    ImageComparisonArea *area = slider.comparisonArea();
    const double width = area->width();
    ASSERT_GT(width, 100);
    const double y = area->height() / 2.0;
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.5);

    // The press lands on the middle, where the divider already is, and the following move of 6
    // must leave it there.
    imageComparisonSliderSend(area, QEvent::MouseButtonPress, {width / 2, y});
    imageComparisonSliderSend(area, QEvent::MouseMove, {width / 2 - 6, y});
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.5) << "a movement under 10 points does not drag";
    // The same press is still in force, so this longer move starts the drag. A negative x ends at
    // the lower bound.
    imageComparisonSliderSend(area, QEvent::MouseMove, {-80, y});
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.02);
    imageComparisonSliderSend(area, QEvent::MouseMove, {width + 80, y});
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.98);
    // The divider follows the pointer back from the bound with no offset left over from the
    // overshoot: a quarter of the width gives exactly 0.25.
    imageComparisonSliderSend(area, QEvent::MouseMove, {width / 4, y});
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.25);
    imageComparisonSliderSend(area, QEvent::MouseButtonRelease, {width / 4, y});
    imageComparisonSliderSend(area, QEvent::MouseMove, {width * 0.9, y});
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.25) << "nothing moves once released";

    // Another pair keeps the divider and loads both pictures again.
    slider.setPair(compressed, original);
    // Read before the event loop runs again, so setPair itself must drop the old pictures rather
    // than leave them up until the new ones arrive.
    EXPECT_FALSE(area->hasImages());
    EXPECT_DOUBLE_EQ(slider.splitPosition(), 0.25);
    ASSERT_TRUE(waitForSlider([&] { return area->hasImages(); }));
}

TEST_F(ComparisonSlider, ShowsEachFileSizesAndLeavesTheRowOutForAnUnreadableFile)
{
    ImageComparisonSlider slider(original, compressed);
    // The slider has not been shown and no events have run, so the summary and both cards must be
    // ready when the constructor returns.
    ASSERT_TRUE(slider.summary().has_value());
    QWidget *originalCard = slider.findChild<QWidget *>(QStringLiteral("image-comparison-original"));
    QWidget *compressedCard = slider.findChild<QWidget *>(QStringLiteral("image-comparison-compressed"));
    ASSERT_NE(originalCard, nullptr);
    ASSERT_NE(compressedCard, nullptr);
    EXPECT_EQ(labelTexts(originalCard, QStringLiteral("image-comparison-pixels")),
        QStringList {ImageComparisonSlider::pixelSizeText(QSizeF(300, 200))});
    EXPECT_EQ(labelTexts(compressedCard, QStringLiteral("image-comparison-pixels")),
        QStringList {ImageComparisonSlider::pixelSizeText(QSizeF(150, 100))});
    EXPECT_NE(labelTexts(originalCard, QStringLiteral("image-comparison-bytes")),
        labelTexts(compressedCard, QStringLiteral("image-comparison-bytes")));

    // With one file on both sides the two cards must agree on the pixel size.
    ImageComparisonSlider same(original, original);
    EXPECT_EQ(labelTexts(same.findChild<QWidget *>(QStringLiteral("image-comparison-original")),
                  QStringLiteral("image-comparison-pixels")),
        labelTexts(same.findChild<QWidget *>(QStringLiteral("image-comparison-compressed")),
            QStringLiteral("image-comparison-pixels")));

    // The file exists and has a picture's suffix, but its content is plain text, so it is the
    // decoding that fails and not the opening.
    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    ImageComparisonSlider unreadable(original, broken.fileName());
    unreadable.resize(400, 400);
    unreadable.show();
    EXPECT_FALSE(unreadable.summary().has_value());
    EXPECT_EQ(unreadable.findChild<QWidget *>(QStringLiteral("image-comparison-details")), nullptr);
    // Waits for the load watchers below the slider to go. hasImages() is also false while a load
    // is still running, so checking it straight away would prove nothing.
    ASSERT_TRUE(waitForSlider([&] { return unreadable.findChildren<QFutureWatcherBase *>().isEmpty(); }));
    EXPECT_FALSE(unreadable.comparisonArea()->hasImages()) << "the spinner stays for a file that cannot be decoded";
}
