#include <gtest/gtest.h>

#include "features/enhancement/imageresize/SocialCropPreset.h"

namespace P = SocialCropPresets;

TEST(SocialCropPresetTest, OutputHeightRoundsHalfUpAndNeverDropsBelowOne)
{
    EXPECT_EQ(P::outputHeight(SocialCropPreset::sixteenByNine, 1080), 608);
    EXPECT_EQ(P::outputHeight(SocialCropPreset::square, 1), 1);
    for (SocialCropPreset preset : P::allCases()) {
        EXPECT_EQ(P::outputHeight(preset, 0), 1);
        EXPECT_EQ(P::outputHeight(preset, -5), 1);
    }
}

TEST(SocialCropPresetTest, RawValuesMatchCaseSensitively)
{
    EXPECT_EQ(P::fromRawValue(QStringLiteral("oneInch")), SocialCropPreset::oneInch);
    EXPECT_FALSE(P::fromRawValue(QStringLiteral("OneInch")).has_value());
    EXPECT_FALSE(P::fromRawValue(QStringLiteral("oneinch")).has_value());
    EXPECT_FALSE(P::fromRawValue(QString()).has_value());
    for (SocialCropPreset preset : P::allCases())
        EXPECT_EQ(P::fromRawValue(P::rawValue(preset)), preset);
}

TEST(SocialCropPresetTest, ElevenCasesInOrderWithTheirSizes)
{
    struct Row { SocialCropPreset preset; const char *raw; const char *ratio; int w; int h; bool photo; };
    const Row rows[] = {
        {SocialCropPreset::square, "square", "1:1", 1080, 1080, false},
        {SocialCropPreset::threeByFour, "threeByFour", "3:4", 1080, 1440, false},
        {SocialCropPreset::fourByFive, "fourByFive", "4:5", 1080, 1350, false},
        {SocialCropPreset::nineBySixteen, "nineBySixteen", "9:16", 1080, 1920, false},
        {SocialCropPreset::sixteenByNine, "sixteenByNine", "16:9", 1080, 608, false},
        {SocialCropPreset::twoByThree, "twoByThree", "2:3", 1200, 1800, false},
        {SocialCropPreset::fourByThree, "fourByThree", "4:3", 1440, 1080, false},
        {SocialCropPreset::smallOneInch, "smallOneInch", "22×32mm", 260, 378, true},
        {SocialCropPreset::oneInch, "oneInch", "25×35mm", 295, 413, true},
        {SocialCropPreset::largeOneInch, "largeOneInch", "33×48mm", 390, 567, true},
        {SocialCropPreset::twoInch, "twoInch", "35×49mm", 413, 579, true},
    };
    ASSERT_EQ(P::allCases().size(), 11);
    for (int i = 0; i < 11; ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(P::allCases().at(i), row.preset);
        EXPECT_EQ(P::rawValue(row.preset), QString::fromLatin1(row.raw));
        EXPECT_EQ(P::ratioText(row.preset), QString::fromUtf8(row.ratio));
        EXPECT_EQ(P::outputSize(row.preset), QSize(row.w, row.h));
        // The ratio gives back the constant heights of the ID photos too.
        EXPECT_EQ(P::outputHeight(row.preset, row.w), row.h);
        EXPECT_EQ(P::isPhotoPreset(row.preset), row.photo);
        EXPECT_EQ(P::printSizeMillimetres(row.preset).has_value(), row.photo);
    }
    EXPECT_EQ(P::printSizeMillimetres(SocialCropPreset::oneInch), QSizeF(25, 35));
}

TEST(SocialCropPresetTest, LiteralTitlesIgnoreTheLanguage)
{
    EXPECT_EQ(P::title(SocialCropPreset::twoByThree), QStringLiteral("2:3 冲印相框"));
    EXPECT_EQ(P::title(SocialCropPreset::fourByThree), QStringLiteral("4:3 经典相机"));
    EXPECT_NE(P::title(SocialCropPreset::square), QStringLiteral("image-resize.preset.square"));
    EXPECT_EQ(P::platformTag(SocialCropPreset::nineBySixteen), QStringLiteral("抖音 · 视频号 · 竖屏全屏"));
    EXPECT_NE(SocialCropPreset::smallOneInch, SocialCropPreset::largeOneInch);
}
