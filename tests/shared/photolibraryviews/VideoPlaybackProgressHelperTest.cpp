// The video bar's time text, scrub times and track fill.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/photolibraryviews/VideoPlaybackProgressHelper.h"

using namespace VideoPlaybackProgressHelper;

// Every row pins one rule of the text form, so a change in rounding or in the hour field shows up
// with its own input.
TEST(VideoPlaybackProgressHelper, FormatsTimes)
{
    // The time is rounded to a whole second before it is split, so 59.5 carries over to 01:00
    // instead of showing 00:60. The hour field appears from 3600 on and may grow past two digits.
    const std::pair<double, const char *> cases[] = {
        {0, "00:00"},
        {-0.0, "00:00"},
        {59.4, "00:59"},
        {59.5, "01:00"},
        {3599, "59:59"},
        {3600, "01:00:00"},
        {3725, "01:02:05"},
        {360000, "100:00:00"},
        {-1, "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
        {std::nan(""), "00:00"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(VideoPlaybackProgressHelper, ScrubsAndFillsTheTrack)
{
    // A position of 50 on a track 200 wide is a quarter, so 2.5 of 10 seconds. Positions outside
    // the track stop at its ends, and a track without width gives 0 instead of dividing by it.
    EXPECT_DOUBLE_EQ(scrubTime(50, 200, 10), 2.5);
    EXPECT_DOUBLE_EQ(scrubTime(-20, 200, 10), 0);
    EXPECT_DOUBLE_EQ(scrubTime(260, 200, 10), 10);
    EXPECT_DOUBLE_EQ(scrubTime(50, 0, 10), 0);

    // The expected 0.5 is 0.05 divided by 0.1: a very short duration is not used as the divisor
    // itself.
    EXPECT_DOUBLE_EQ(trackFraction(0.05, 0.05), 0.5);
    EXPECT_DOUBLE_EQ(trackFraction(1, 0.05), 1);
    EXPECT_DOUBLE_EQ(trackFraction(-1, 10), 0);
    EXPECT_DOUBLE_EQ(trackFraction(5, std::nan("")), 0);
    EXPECT_DOUBLE_EQ(trackFraction(2.5, 10), 0.25);
}
