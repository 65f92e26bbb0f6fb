/*
 * Checks how stored text sizes and tool identifiers turn into sizes, scales and colours, including
 * the fallback for unknown input. Gradients are reduced to their two end colours and compared with
 * colours built from the same fractions. The tests work on process-wide state, the standard
 * settings and the shared tool registry, so each puts the entry it depends on into a known state
 * before reading it.
 */
#include <gtest/gtest.h>

#include "features/conversion/textdiff/TextDiffRegistration.h"
#include "platform/settings/Settings.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/AppTheme.h"
#include "shared/ToolRegistry.h"

namespace {

using Size = AppInterfaceTextSize;

// Only the outer stops are compared; colours between them go unchecked. Qt reports black to white
// for a gradient without stops, so first() and last() have an element to return.
QPair<QColor, QColor> ends(const QLinearGradient &gradient)
{
    const auto stops = gradient.stops();
    return {stops.first().second, stops.last().second};
}

// QColor compares its 16-bit channels exactly, so expected colours are built from fractions;
// rounding them to 8 bits first could make equal-looking colours differ.
QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

TEST(AppInterfaceTextSize, StepsAndFallbacks)
{
    struct Case
    {
        const char *stored;
        Size effective;
        Size larger;
        Size smaller;
    };
    // Steps stop at both ends: smaller than compact is compact, larger than extraLarge is
    // extraLarge. The last two rows hold unknown values, which count as standard before the step,
    // so "huge" goes up to large.
    const Case cases[] = {
        {"compact", Size::compact, Size::standard, Size::compact},
        {"standard", Size::standard, Size::large, Size::compact},
        {"large", Size::large, Size::extraLarge, Size::standard},
        {"extraLarge", Size::extraLarge, Size::extraLarge, Size::large},
        {"huge", Size::standard, Size::large, Size::compact},
        {"", Size::standard, Size::large, Size::compact},
    };
    for (const Case &c : cases) {
        const QString stored = QLatin1String(c.stored);
        EXPECT_EQ(AppInterfaceTextSizes::effective(stored), c.effective) << c.stored;
        EXPECT_EQ(AppInterfaceTextSizes::larger(stored), c.larger) << c.stored;
        EXPECT_EQ(AppInterfaceTextSizes::smaller(stored), c.smaller) << c.stored;
    }
    EXPECT_EQ(AppInterfaceTextSizes::titleKey(Size::extraLarge), QStringLiteral("settings.text-size.extraLarge"));
    EXPECT_DOUBLE_EQ(AppInterfaceTextSizes::fontScale(Size::standard), 1.0);
    // Each size is compared with the one before it, so allCases() must run from smallest to
    // largest with no two scales equal.
    for (int i = 1; i < AppInterfaceTextSizes::allCases().size(); ++i)
        EXPECT_LT(AppInterfaceTextSizes::fontScale(AppInterfaceTextSizes::allCases()[i - 1]),
            AppInterfaceTextSizes::fontScale(AppInterfaceTextSizes::allCases()[i]));

    // A value left in the settings would be returned in place of the default.
    Settings::standard().remove(AppInterfaceTextSizes::settingKey);
    EXPECT_EQ(AppInterfaceTextSizes::storedValue(), QStringLiteral("standard"));
}

TEST(AppTheme, GradientsByIdentifierThenCategory)
{
    // A tool's own gradient comes from the descriptor its folder registers.
    TextDiffRegistration::add(ToolRegistry::shared());
    // This test registers no descriptor for the identifier, so the colours come from the category.
    const auto conversion = ends(AppTheme::iconGradient(QStringLiteral("image-compress"), ToolCategory::conversion));
    EXPECT_EQ(conversion.first, rgb(0.48, 0.42, 0.96));
    EXPECT_EQ(conversion.second, rgb(0.32, 0.26, 0.84));

    // The tool's own gradient wins whether the category is absent or a different one.
    for (auto category : {std::optional<ToolCategory>(), std::optional(ToolCategory::health)}) {
        const auto textDiff = ends(AppTheme::iconGradient(QStringLiteral("text-diff"), category));
        EXPECT_EQ(textDiff.first, rgb(0.98, 0.62, 0.18));
        EXPECT_EQ(textDiff.second, rgb(0.88, 0.42, 0.08));
    }

    const auto none = ends(AppTheme::iconGradient(std::nullopt, std::nullopt));
    // This identifier gets the neutral gradient even though a category is given.
    EXPECT_EQ(none, ends(AppTheme::iconGradient(QStringLiteral("all-tools"), ToolCategory::documents)));
    EXPECT_EQ(none.first, rgb(0.05, 0.75, 0.7));
    // Identifiers compare exactly.
    EXPECT_EQ(ends(AppTheme::iconGradient(QStringLiteral("Text-Diff"), ToolCategory::documents)),
        ends(AppTheme::iconGradient(std::nullopt, ToolCategory::documents)));
    // Drawn from the top-leading to the bottom-trailing corner of whatever it fills.
    const QLinearGradient g = AppTheme::iconGradient(std::nullopt, std::nullopt);
    // In this mode the points are fractions of the filled shape's bounding box, not pixels.
    EXPECT_EQ(g.coordinateMode(), QGradient::ObjectBoundingMode);
    EXPECT_EQ(g.start(), QPointF(0, 0));
    EXPECT_EQ(g.finalStop(), QPointF(1, 1));
}

TEST(AppTheme, AccentsAndTeal)
{
    EXPECT_EQ(AppTheme::accent(ToolCategory::health), rgb(0.87, 0.28, 0.33));
    EXPECT_EQ(AppTheme::accent(ToolCategory::documents), rgb(0.18, 0.48, 0.96));
    EXPECT_EQ(AppTheme::teal(), rgb(0.02, 0.67, 0.63));
    EXPECT_EQ(AppTheme::lightPalette().color(QPalette::Highlight), AppTheme::teal());
    // Lightness runs from 0 to 255.
    EXPECT_GT(AppTheme::lightPalette().color(QPalette::Window).lightness(), 200);
}
