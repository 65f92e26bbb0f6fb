#include <QRegularExpression>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/imageresize/SocialCropPreset.h"
#include "platform/settings/Settings.h"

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
    struct Row
    {
        SocialCropPreset preset;
        const char *raw;
        const char *ratio;
        int w;
        int h;
        bool photo;
    };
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

TEST(SocialCropPresetTest, CardTextsFollowTheLanguage)
{
    const struct
    {
        const char *code;
        const char *twoByThree;
        const char *tag;
    } cases[] = {
        {"zh-Hans", "2:3 冲印相框", "抖音 · 视频号 · 竖屏全屏"},
        {"en", "2:3 Photo Print", "Short videos · vertical full screen"},
        {"de", "2:3 Fotoabzug", "Kurzvideos · Hochformat-Vollbild"},
    };
    for (const auto &c : cases) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(c.code));
        EXPECT_EQ(P::title(SocialCropPreset::twoByThree), QString::fromUtf8(c.twoByThree)) << c.code;
        EXPECT_EQ(P::platformTag(SocialCropPreset::nineBySixteen), QString::fromUtf8(c.tag)) << c.code;
        EXPECT_NE(P::title(SocialCropPreset::square), QStringLiteral("image-resize.preset.square"));
        // Every card's texts are translated: none is left as its key outside Chinese.
        for (SocialCropPreset preset : P::allCases()) {
            for (const QString &text :
                {P::title(preset), P::platformTag(preset), P::subtitle(preset), P::whyUseExplanation(preset)}) {
                EXPECT_FALSE(text.isEmpty());
                if (QLatin1String(c.code) != QLatin1String("zh-Hans")) {
                    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
                        << c.code << " " << text.toStdString();
                }
            }
        }
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
    EXPECT_NE(SocialCropPreset::smallOneInch, SocialCropPreset::largeOneInch);
}
