/*
 * Calls the preview control's gesture handlers with chosen magnifications, translations and times,
 * then reads the outcome from the view model, which holds zoom, pan and compare state between
 * calls. The fixture builds a new model, haptics recorder and control for each test. A pinch, drag
 * or badge touch is a run of changed calls closed by an ended call, which settles the value the
 * next gesture starts from. The tests without the fixture call static rules for labels, heights,
 * tab titles and number formatting. Two of those alter process-wide state, a stored language and
 * an environment variable, so they undo it at their end.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/settings/Settings.h"
#include "features/enhancement/imageenhance/EnhancementControlTab.h"
#include "features/enhancement/imageenhance/EnhancementPreviewControl.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "platform/format/SystemLocale.h"
#include "platform/ui/HapticFeedback.h"
#include "support/ScreenFixture.h"

namespace {

using Control = EnhancementPreviewControl;
using namespace std::chrono_literals;

class EnhancementPreviewControlTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_model = std::make_unique<ImageEnhancementViewModel>(*m_history);
        // The control reports its ticks to this same recorder, so the tests read the counts from
        // m_haptics directly.
        m_control = std::make_unique<Control>(*m_model, m_haptics);
    }

    std::unique_ptr<ImageEnhancementViewModel> m_model;
    HapticFeedback m_haptics;
    // Declared last, so it is destroyed first, before the haptics and the model it was built on.
    std::unique_ptr<Control> m_control;
};

TEST_F(EnhancementPreviewControlTest, PinchKeepsTheZoomInRangeAndSnapsBackBelowTheThreshold)
{
    struct Case
    {
        double start;
        double magnification;
        double during;
        double after;
    };
    // The zoom is start times magnification, held between 1 and 4: 2 x 3 would be 6 but stops at
    // 4, and 1 x 0.5 stops at 1. On release 1.04 falls back to 1 while 1.05 stays. A magnification
    // that is not a number must leave 1, not spread into the model.
    for (const Case &c : {Case {1, 0.5, 1, 1}, Case {2, 3, 4, 4}, Case {1, 1.04, 1.04, 1}, Case {1, 1.05, 1.05, 1.05},
             Case {2, 1.5, 3, 3}, Case {1, std::nan(""), 1, 1}}) {
        // Both offsets start away from zero, so the checks below can tell a kept pan from a
        // cleared one.
        m_model->setZoom(c.start, std::nullopt, QPointF(5, 5), QPointF(5, 5));
        m_control->pinchChanged(c.magnification);
        EXPECT_DOUBLE_EQ(m_model->zoomScale(), c.during) << c.start << " x " << c.magnification;
        m_control->pinchEnded();
        EXPECT_DOUBLE_EQ(m_model->zoomScale(), c.after) << c.start << " x " << c.magnification;
        EXPECT_FALSE(m_model->pinchStartScale());
        // Falling back to 1 also clears the pan, as a picture at its normal size has nowhere to be
        // moved to. At 1.05, which is not below the threshold, (5, 5) survives.
        const QPointF offset = c.after < Control::zoomedThreshold ? QPointF() : QPointF(5, 5);
        EXPECT_EQ(m_model->panOffset(), offset);
        EXPECT_EQ(m_model->lastPanOffset(), offset);
    }
}

TEST_F(EnhancementPreviewControlTest, ASecondPinchStartsFromTheFirstOnesZoom)
{
    // The first pinch leaves 2.0, and the second multiplies that by its latest value: 2.0 x 1.5 =
    // 3.0. Were the steps compounded, 2.0 x 1.2 x 1.5 would give 3.6.
    m_control->pinchChanged(2.0);
    m_control->pinchEnded();
    m_control->pinchChanged(1.2);
    m_control->pinchChanged(1.5); // a magnification is relative to the pinch's own start
    EXPECT_DOUBLE_EQ(m_model->zoomScale(), 3.0);
}

TEST_F(EnhancementPreviewControlTest, AtExactlyTheThresholdNothingPansAndPressingCompares)
{
    // A released pinch may rest at 1.05, yet isZoomed is true only above it. At that exact zoom
    // the picture therefore behaves as unzoomed: the drag is dropped and a press compares.
    m_model->setZoom(1.05, std::nullopt, {}, {});
    EXPECT_FALSE(m_control->isZoomed());
    m_control->dragChanged(QPointF(40, 0));
    m_control->dragEnded();
    EXPECT_EQ(m_model->panOffset(), QPointF());
    m_control->pressChanged(true);
    EXPECT_TRUE(m_model->isPressingToCompare());
    EXPECT_EQ(m_haptics.count(HapticFeedback::Event::medium), 1);
}

TEST_F(EnhancementPreviewControlTest, DoubleTapZoomsInUpToTheLimitAndOutAboveIt)
{
    struct Case
    {
        double start;
        double after;
        QPointF offset;
    };
    // The limit here is 1.2, not the 1.05 used for dragging. A picture at 1.2 still goes in to 2.2
    // with its pan kept, while 1.21 goes out to 1 and loses the pan.
    for (const Case &c : {Case {1.0, 2.2, QPointF(3, 4)}, Case {1.2, 2.2, QPointF(3, 4)}, Case {1.21, 1.0, QPointF()},
             Case {4.0, 1.0, QPointF()}}) {
        m_model->setZoom(c.start, std::nullopt, QPointF(3, 4), QPointF(3, 4));
        m_control->doubleTapped();
        EXPECT_DOUBLE_EQ(m_model->zoomScale(), c.after) << c.start;
        EXPECT_EQ(m_model->panOffset(), c.offset) << c.start;
        EXPECT_EQ(m_model->lastPanOffset(), c.offset) << c.start;
    }
}

TEST_F(EnhancementPreviewControlTest, DragsMoveOnlyAZoomedPictureAndContinueFromTheLastOne)
{
    m_control->dragChanged(QPointF(50, 50));
    m_control->dragEnded();
    EXPECT_EQ(m_model->panOffset(), QPointF());

    m_model->setZoom(2, std::nullopt, {}, {});
    m_control->dragChanged(QPointF(5000, 0)); // far out of view: not limited
    m_control->dragEnded();
    // A translation counts from its own drag's start and is added to the offset the previous drag
    // ended with: 5000 - 10 = 4990 across and 0 + 20 = 20 down.
    m_control->dragChanged(QPointF(-10, 20));
    EXPECT_EQ(m_model->panOffset(), QPointF(4990, 20));
    m_control->dragEnded();
    EXPECT_EQ(m_model->lastPanOffset(), QPointF(4990, 20));
}

TEST_F(EnhancementPreviewControlTest, PressComparesOnlyWhenNotZoomedAndLeavesTheLock)
{
    // A zoomed picture uses the finger for panning, so the press must neither compare nor tick.
    m_model->setZoom(1.5, std::nullopt, {}, {});
    m_control->pressChanged(true);
    EXPECT_FALSE(m_model->isPressingToCompare());
    EXPECT_EQ(m_haptics.total(), 0);

    m_model->setZoom(1, std::nullopt, {}, {});
    m_model->setCompareLocked(true);
    m_control->pressChanged(true);
    // A press can be reported again while the finger is still down. Only the change from up to
    // down ticks, hence one medium in total, and the release adds one light.
    m_control->pressChanged(true);
    m_control->pressChanged(false);
    EXPECT_TRUE(m_model->isCompareLocked());
    EXPECT_FALSE(m_model->isPressingToCompare());
    EXPECT_EQ(m_haptics.count(HapticFeedback::Event::medium), 1);
    EXPECT_EQ(m_haptics.count(HapticFeedback::Event::light), 1);
    // The lock outlives the release, so a banner remains. Its text is the unchanged one because no
    // adjustment was applied to the model.
    EXPECT_EQ(m_control->banner()->titleKey, QStringLiteral("image-enhancement.banner.unchanged"));
}

TEST_F(EnhancementPreviewControlTest, BadgeTapLocksAndHoldOfAQuarterSecondOrMoreClears)
{
    struct Case
    {
        bool lockedBefore;
        std::chrono::milliseconds held;
        bool lockedAfter;
        HapticFeedback::Event tick;
    };
    // Times are passed in, so holds of any length are tested without waiting.
    const auto start = Control::Clock::time_point(10s);
    // Below 250 ms the touch is a tap that flips the lock, with a medium tick. From 250 ms on it
    // is a hold that always ends unlocked, with a light tick, whatever the lock was before.
    for (const Case &c : {Case {false, 249ms, true, HapticFeedback::Event::medium},
             Case {false, 250ms, false, HapticFeedback::Event::light},
             Case {true, 100ms, false, HapticFeedback::Event::medium},
             Case {true, 250ms, false, HapticFeedback::Event::light}}) {
        m_model->setPressingToCompare(false);
        m_model->setCompareLocked(c.lockedBefore);
        // The recorder keeps counting across cases, so each case compares against this copy.
        // Unlocked and held for 249 ms, the medium count grows by two: one at touch-down and one
        // for the tap.
        const HapticFeedback before = m_haptics;
        m_control->badgeChanged(start);
        // Touch-down shows the original at once, before it is known whether this is a tap or a
        // hold. A locked picture already shows it.
        EXPECT_EQ(m_model->isPressingToCompare(), !c.lockedBefore);
        m_control->badgeChanged(start + c.held); // a move: the timing goes on from the touch-down
        m_control->badgeEnded(start + c.held);
        EXPECT_EQ(m_model->isCompareLocked(), c.lockedAfter) << c.held.count();
        EXPECT_FALSE(m_model->isPressingToCompare());
        EXPECT_FALSE(m_control->isBadgeTouched());
        // A medium tick at touch-down unless locked, then the release's own tick.
        EXPECT_EQ(m_haptics.count(HapticFeedback::Event::medium) - before.count(HapticFeedback::Event::medium),
            (c.lockedBefore ? 0 : 1) + (c.tick == HapticFeedback::Event::medium ? 1 : 0))
            << c.held.count();
        EXPECT_EQ(m_haptics.count(HapticFeedback::Event::light) - before.count(HapticFeedback::Event::light),
            c.tick == HapticFeedback::Event::light ? 1 : 0)
            << c.held.count();
    }
}

TEST_F(EnhancementPreviewControlTest, BannerAndBadgeFollowTheCompareState)
{
    struct Case
    {
        bool adjusted;
        bool pressing;
        bool locked;
        const char *banner;
        const char *badge;
    };
    // The lock wins over a press in both texts, as the last case shows. Without an adjustment the
    // banner says unchanged for either state, since both pictures look the same; with neither
    // state on there is no banner, but the badge still offers its hint.
    for (const Case &c : {Case {false, false, false, nullptr, "image-enhancement.badge.hold"},
             Case {false, true, false, "image-enhancement.banner.unchanged", "image-enhancement.badge.original"},
             Case {false, false, true, "image-enhancement.banner.unchanged", "image-enhancement.badge.locked"},
             Case {true, true, false, "image-enhancement.banner.holding", "image-enhancement.badge.original"},
             Case {true, false, true, "image-enhancement.banner.locked", "image-enhancement.badge.locked"},
             Case {true, true, true, "image-enhancement.banner.locked", "image-enhancement.badge.locked"}}) {
        m_model->apply(c.adjusted ? ImageEnhancementPreset::film : ImageEnhancementPreset::original);
        m_model->setPressingToCompare(c.pressing);
        m_model->setCompareLocked(c.locked);
        const auto banner = m_control->banner();
        // No banner and a null expectation both become a null string, so one comparison covers
        // presence and text.
        EXPECT_EQ(banner ? banner->titleKey : QString(), c.banner ? QString::fromUtf8(c.banner) : QString());
        EXPECT_EQ(m_control->badge().textKey, QString::fromUtf8(c.badge));
    }
}

TEST(EnhancementPreviewRules, ResetLabelKeepsTheTrailingPercentSign)
{
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
    // The percentage is cut off, not rounded: 1.999 reads 199%, where rounding would claim 200%.
    for (const auto &[zoom, label] : std::initializer_list<std::pair<double, const char *>> {
             {2.2, "复位 220%"}, {1.999, "复位 199%"}, {4.0, "复位 400%"}})
        EXPECT_EQ(Control::resetLabel(zoom), QString::fromUtf8(label)) << zoom;
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    EXPECT_EQ(Control::resetLabel(2.2), QStringLiteral("Reset 220%"));
    Settings::standard().remove(QStringLiteral("app.language"));
}

TEST(EnhancementPreviewRules, PreviewHeightFollowsTheViewportAndTheShape)
{
    struct Case
    {
        double viewport;
        bool collapsed;
        QSize picture;
        double height;
    };
    // At 700 the height is 224 (0.32 of the viewport) for square or empty pictures and 294 (0.42)
    // for portrait ones, kept within 180 to 360. Collapsed, 1200 gives 840 (0.7), and 200 gives
    // the floor of 220 instead of 140.
    for (const Case &c : {Case {300, false, QSize(1080, 1440), 180}, Case {300, false, QSize(1440, 1080), 180},
             Case {1200, false, QSize(1080, 1440), 360}, Case {1200, false, QSize(1440, 1080), 360},
             Case {1200, true, QSize(1080, 1440), 840}, Case {200, true, QSize(), 220},
             Case {700, false, QSize(1000, 1000), 224}, Case {700, false, QSize(1080, 1440), 294},
             Case {700, false, QSize(), 224}})
        EXPECT_DOUBLE_EQ(Control::previewHeight(c.viewport, c.collapsed, c.picture), c.height)
            << c.viewport << " " << c.picture.width() << "x" << c.picture.height();
    EXPECT_FALSE(Control::isPortrait(QSize(1000, 1000)));
    EXPECT_TRUE(Control::isPortrait(QSize(1080, 1440)));
    // Taller than wide, but with no width it is an empty size and must not count as portrait.
    EXPECT_FALSE(Control::isPortrait(QSize(0, 10)));
}

TEST(EnhancementControlTabs, RawValuesAreTheTitlesAndRoundTrip)
{
    QStringList titles;
    for (const EnhancementControlTab tab : EnhancementControlTabs::allCases()) {
        titles << EnhancementControlTabs::rawValue(tab);
        EXPECT_EQ(EnhancementControlTabs::fromRawValue(EnhancementControlTabs::rawValue(tab)), tab);
    }
    // Joining the titles also pins the order of allCases, not just the texts.
    EXPECT_EQ(titles.join(u'|'), QStringLiteral("滤镜预设|光影明暗|色彩氛围|细节质感|全部参数"));
    EXPECT_FALSE(EnhancementControlTabs::fromRawValue(QStringLiteral("presets")));
}

TEST(SystemLocaleDecimal, UsesTheLocalesSeparatorsGroupingAndFractionDigits)
{
    struct Case
    {
        const char *locale;
        double value;
        int digits;
        const char *text;
    };
    const QByteArray saved = qgetenv("LC_ALL");
    // A value that rounds to zero loses its minus sign, so -0.0001 reads 0.00. German swaps the
    // two separators: 1,50 and 5.200.
    for (const Case &c : {Case {"en_US.UTF-8", 6500, 0, "6,500"}, Case {"en_US.UTF-8", -0.02, 2, "-0.02"},
             Case {"en_US.UTF-8", 1.0005, 2, "1.00"}, Case {"en_US.UTF-8", -0.0001, 2, "0.00"},
             Case {"de_DE.UTF-8", 1.5, 2, "1,50"}, Case {"de_DE.UTF-8", 5200, 0, "5.200"}}) {
        // The locale changes inside one process, so decimalText has to look it up on each call; a
        // value cached from the first case would fail the German ones.
        qputenv("LC_ALL", c.locale);
        EXPECT_EQ(SystemLocale::decimalText(c.value, c.digits), QString::fromUtf8(c.text)) << c.locale;
    }
    qputenv("LC_ALL", saved);
}

} // namespace
