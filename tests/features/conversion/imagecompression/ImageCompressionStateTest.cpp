// The image compression screen's state without widgets: target sizes, savings, titles and
// which changes clear the results.
#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/conversion/imagecompression/ImageCompressionState.h"
#include "support/ScreenFixture.h"

namespace {

// The state is built from the history that ScreenFixture holds, so m_history must be set by the
// time the base constructor ends; SetUp would be too late.
class CompressionState : public ScreenFixture
{
protected:
    ImageCompressionState state {*m_history};
};

} // namespace

TEST(CompressionSavings, RoundsHalvesUpAndNeverDividesByZero)
{
    struct Case
    {
        qint64 input;
        qint64 output;
        qint64 percent;
    };
    // Saving 5'000 of 1'000'000 is 0.5 percent and rounds up to 1, while 4'000 is 0.4 and rounds
    // to 0. An output of 5'000 saves 99.5 percent and gives 100. An output larger than its input
    // gives 0, not a negative number, and so does an input of zero or less.
    const Case cases[] = {
        {1'000'000, 995'000, 1},
        {1'000'000, 5'000, 100},
        {1'000'000, 1'200'000, 0},
        {1'000'000, 1'000'000, 0},
        {1'000'000, 0, 100},
        {1'000'000, 996'000, 0},
        {0, 0, 0},
        {0, 5'000, 0},
        {-10, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " -> " << c.output);
        EXPECT_EQ(ImageCompressionState::savingsPercent(c.input, c.output), c.percent);
    }
}

TEST(CompressionRunTitle, FollowsTheImageCountAndTheRun)
{
    // One image and none share the plain title; the batch title with its count is checked for
    // larger numbers.
    EXPECT_EQ(ImageCompressionState::runTitle(false, 1), AppLocalization::string(QStringLiteral("开始压缩")));
    EXPECT_EQ(ImageCompressionState::runTitle(false, 0), AppLocalization::string(QStringLiteral("开始压缩")));
    EXPECT_EQ(ImageCompressionState::runTitle(false, 12),
        AppLocalization::format(QStringLiteral("一键批量压缩 (%lld 张)"), {qint64(12)}));
    // Guards against a title that ignores its number, which a comparison with a single count might
    // not show.
    EXPECT_NE(ImageCompressionState::runTitle(false, 12), ImageCompressionState::runTitle(false, 11));
    EXPECT_EQ(ImageCompressionState::runTitle(true, 12), AppLocalization::string(QStringLiteral("正在批量压缩...")));
}

TEST_F(CompressionState, ReadsTheTypedTargetInDecimalUnits)
{
    struct Case
    {
        const char *text;
        CompressionTargetUnit unit;
        std::optional<qint64> bytes;
    };
    // Units are powers of ten, and fractions of a byte are cut off: 1.9999 KB is 1'999.9 bytes and
    // gives 1'999. By the same rule 0.0001 KB is 0.1 byte, which leaves 0 and counts as no target.
    // Spaces around the number are ignored.
    const Case cases[] = {
        {"", CompressionTargetUnit::kilobytes, std::nullopt},
        {"abc", CompressionTargetUnit::kilobytes, std::nullopt},
        {"0", CompressionTargetUnit::kilobytes, std::nullopt},
        {"1.2.3", CompressionTargetUnit::kilobytes, std::nullopt},
        {".", CompressionTargetUnit::kilobytes, std::nullopt},
        {"0.0001", CompressionTargetUnit::kilobytes, std::nullopt},
        {" 500 ", CompressionTargetUnit::kilobytes, 500'000},
        {"0.5", CompressionTargetUnit::megabytes, 500'000},
        {"1.9999", CompressionTargetUnit::kilobytes, 1'999},
        {"2", CompressionTargetUnit::megabytes, 2'000'000},
    };
    // canRun() looks at the typed target only in this mode, so it has to be set before the cases
    // are run.
    state.setMode(CompressionMode::targetSize);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        state.setTargetKBText(QString::fromUtf8(c.text));
        state.setTargetUnit(c.unit);
        EXPECT_EQ(state.parsedTargetByteCount(), c.bytes);
        EXPECT_EQ(state.canRun(), c.bytes.has_value());
    }
    // Empty text would block a run in target mode, so a true canRun() below comes from the change
    // of mode.
    state.setTargetKBText(QString());
    state.setMode(CompressionMode::preset);
    EXPECT_TRUE(state.canRun()) << "the typed text does not count in preset mode";
    // canRun() judges the settings alone and is true without any images; compress() is what turns
    // down an empty list, and it must not leave the state processing.
    EXPECT_FALSE(state.compress()) << "nothing to compress";
    EXPECT_FALSE(state.isProcessing());
}

TEST_F(CompressionState, HighlightsOnlyTheChipTypedExactly)
{
    struct Case
    {
        const char *text;
        CompressionTargetUnit unit;
        const char *selected; // "value unit", or empty for none
    };
    // Chips compare the text as typed, not the amount it stands for: " 500" and "500.0" light
    // none, although the first is read as 500'000 bytes. The unit must match too, so "1" lights a
    // chip in MB but not in KB.
    const Case cases[] = {
        {"500", CompressionTargetUnit::kilobytes, "500 KB"},
        {" 500", CompressionTargetUnit::kilobytes, ""},
        {"500.0", CompressionTargetUnit::kilobytes, ""},
        {"1", CompressionTargetUnit::kilobytes, ""},
        {"1", CompressionTargetUnit::megabytes, "1 MB"},
    };
    const std::pair<QString, CompressionTargetUnit> chips[]
        = {{QStringLiteral("100"), CompressionTargetUnit::kilobytes},
            {QStringLiteral("200"), CompressionTargetUnit::kilobytes},
            {QStringLiteral("500"), CompressionTargetUnit::kilobytes},
            {QStringLiteral("1"), CompressionTargetUnit::megabytes},
            {QStringLiteral("2"), CompressionTargetUnit::megabytes}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        state.setTargetKBText(QString::fromUtf8(c.text));
        state.setTargetUnit(c.unit);
        QStringList selected;
        // Gathers every match instead of stopping at the first, so two lit chips would join into a
        // longer text and fail the comparison.
        for (const auto &[value, unit] : chips) {
            if (state.isTargetSelected(value, unit))
                selected << value + QLatin1Char(' ') + CompressionTargetUnits::rawValue(unit);
        }
        EXPECT_EQ(selected.join(QLatin1Char(',')), QString::fromUtf8(c.selected));
    }
}
