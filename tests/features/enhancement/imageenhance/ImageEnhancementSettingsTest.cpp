/*
 * Checks how the looks map to settings values, how two settings objects compare, and what is kept
 * when a filter is captured. Filters from the platform factories or the test filter FlatFilter go
 * through capture(), which turns them into values that can sit in a settings object's
 * automaticFilters list. Equality is then tested over the plain numbers and over that list. The
 * cases share no state and need no event loop, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imageenhance/ImageEnhancementPreset.h"
#include "features/enhancement/imageenhance/ImageEnhancementSettings.h"
#include "platform/image/EnhancementFilters.h"
#include "EnhancementTestFilters.h"

namespace {

using Preset = ImageEnhancementPreset;
namespace Presets = ImageEnhancementPresets;

// Throws ProcessingError for a filter that cannot be recorded; CaptureRecordsEachKindOfParameter
// relies on that.
ImageAutomaticFilter capture(const EnhancementFilters::Filter &filter)
{
    return ImageAutomaticFilter(filter);
}

} // namespace

TEST(ImageEnhancementSettingsTest, OriginalIsNeutralAndRawValuesAreExact)
{
    EXPECT_TRUE(Presets::settings(Preset::original) == ImageEnhancementSettings::neutral());
    // Lookup is by exact raw value: the English name, a null string and a value with one trailing
    // space give no preset instead of falling back to the original.
    const struct
    {
        QString text;
        std::optional<Preset> preset;
    } cases[] = {
        {QStringLiteral("黑白"), Preset::monochrome},
        {QStringLiteral("还原"), Preset::original},
        {QStringLiteral("monochrome"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("黑白 "), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Presets::fromRawValue(c.text), c.preset) << c.text.toStdString();
    // The round trip fails if two looks share a raw value, since the text could then lead back to
    // only one of them.
    for (const Preset preset : Presets::allCases())
        EXPECT_EQ(Presets::fromRawValue(Presets::rawValue(preset)), preset);
}

TEST(ImageEnhancementSettingsTest, EqualityFollowsEveryFieldAndTheFilterList)
{
    ImageEnhancementSettings warmer = ImageEnhancementSettings::neutral();
    // Half a unit from the neutral 6500 already counts: equality has no tolerance, unlike the
    // model's hasAdjustments().
    warmer.temperature = 6500.5F;
    EXPECT_FALSE(warmer == ImageEnhancementSettings::neutral());
    ImageEnhancementSettings notANumber;
    // NaN is unequal to itself, so settings that hold one differ even from themselves. Equality
    // therefore must not take a shortcut for the same object.
    notANumber.brightness = std::nanf("");
    EXPECT_FALSE(notANumber == notANumber);

    const ImageAutomaticFilter curve = capture(*EnhancementFilters::makeToneCurve(
        {QPointF(0.1, 0), QPointF(0.3, 0.25), QPointF(0.5, 0.5), QPointF(0.7, 0.75), QPointF(0.9, 1)}));
    const ImageAutomaticFilter vibrance = capture(*EnhancementFilters::makeVibrance(0.3));
    const ImageAutomaticFilter opaque = capture(FlatFilter(0.5F));
    ImageEnhancementSettings both;
    both.automaticFilters = {curve, vibrance};
    ImageEnhancementSettings copied = both;
    EXPECT_TRUE(copied == both);
    // A copy keeps pointing at the same template filter.
    EXPECT_EQ(copied.automaticFilters[0].filterTemplate, curve.filterTemplate);
    // A second capture of the same numbers compares equal; an opaque parameter never does.
    ImageEnhancementSettings recaptured;
    recaptured.automaticFilters = {capture(*curve.filterTemplate), capture(*vibrance.filterTemplate)};
    EXPECT_TRUE(recaptured == both);
    ImageEnhancementSettings opaqueOnce;
    opaqueOnce.automaticFilters = {opaque};
    ImageEnhancementSettings opaqueTwice;
    opaqueTwice.automaticFilters = {capture(FlatFilter(0.5F))};
    EXPECT_FALSE(opaqueOnce == opaqueTwice);
    // A copy of one capture still equals its source, opaque parameter included; only a fresh
    // capture counts as different.
    EXPECT_TRUE(opaqueOnce == ImageEnhancementSettings(opaqueOnce));

    // Against {curve, vibrance} these lists are too short, too long, in the other order and empty,
    // so both length and order matter.
    for (const std::vector<ImageAutomaticFilter> &changed :
        std::vector<std::vector<ImageAutomaticFilter>> {{curve}, {curve, vibrance, vibrance}, {vibrance, curve}, {}}) {
        ImageEnhancementSettings other;
        other.automaticFilters = changed;
        EXPECT_FALSE(other == both) << changed.size();
    }
}

TEST(ImageEnhancementSettingsTest, CaptureRecordsEachKindOfParameter)
{
    const ImageAutomaticFilter flat = capture(FlatFilter(0.25F));
    EXPECT_EQ(flat.name, QStringLiteral("TestFlat"));
    EXPECT_EQ(flat.parameters.keys(),
        (QStringList {QStringLiteral("inputCube"), QStringLiteral("inputLevel"), QStringLiteral("inputTint")}));
    EXPECT_EQ(flat.parameters.value(QStringLiteral("inputLevel")).kind, ImageAutomaticFilter::Value::Kind::number);
    EXPECT_EQ(flat.parameters.value(QStringLiteral("inputTint")).kind, ImageAutomaticFilter::Value::Kind::color);
    EXPECT_EQ(flat.parameters.value(QStringLiteral("inputCube")).kind, ImageAutomaticFilter::Value::Kind::opaque);
    // With false as the second argument the capture fails as a whole and leaves no partial record.
    EXPECT_THROW(capture(FlatFilter(0.25F, false)), ProcessingError);
}

TEST(ImageEnhancementSettingsTest, LooksKeepTheirPromises)
{
    for (const Preset preset : Presets::allCases()) {
        const ImageEnhancementSettings s = Presets::settings(preset);
        const bool original = preset == Preset::original;
        const QString raw = Presets::rawValue(preset);
        EXPECT_TRUE(s.automaticFilters.empty());
        // Comparing two booleans tests both directions: monochrome has a saturation of exactly 0,
        // and no other look does.
        EXPECT_EQ(s.saturation == 0, preset == Preset::monochrome) << raw.toStdString();
        const bool keepsTemperature = preset == Preset::original || preset == Preset::clarity
            || preset == Preset::translucent || preset == Preset::vibrant || preset == Preset::monochrome;
        // A look that is not in the list above must move the temperature away from 6500, so a new
        // look that keeps it has to be added there.
        EXPECT_EQ(s.temperature == 6500, keepsTemperature) << raw.toStdString();
        EXPECT_EQ(s.highlights < 1, !original) << raw.toStdString();
        EXPECT_EQ(s.shadows > 0, !original) << raw.toStdString();
        EXPECT_EQ(s.sharpness > 0, !original) << raw.toStdString();
        EXPECT_FALSE(Presets::title(preset).isEmpty());
    }
    EXPECT_EQ(Presets::allCases().front(), Preset::original);
    EXPECT_EQ(Presets::allCases().back(), Preset::monochrome);
}
