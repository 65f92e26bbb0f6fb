/*
 * Runs tables of texts through the strict integer and decimal parsers, where a missing value means
 * that the text must be refused. The whole optional is compared, so a wrong number and a wrongly
 * accepted text both fail. The text is printed with a failure to tell which row it was.
 */
#include <gtest/gtest.h>

#include <QString>

#include <limits>

#include "platform/text/StrictNumber.h"

TEST(StrictNumber, IntegersAreTheWholeTextWithinSixtyFourBits)
{
    const struct
    {
        const char *text;
        // The 64-bit limits are accepted and one step beyond either is refused, not clamped or
        // wrapped. Leading zeros don't mean octal: "007" is 7.
        std::optional<qint64> value;
    } cases[] = {
        {"120", 120}, {"+120", 120}, {"-7", -7}, {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt}, {"99999999999999999999", std::nullopt}, {"", std::nullopt},
        {"+", std::nullopt}, {" 120", std::nullopt}, {"120 ", std::nullopt}, {"1 20", std::nullopt},
        {"12.0", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"--1", std::nullopt},
        {"\xd9\xa1\xd9\xa2", std::nullopt}, // Arabic-Indic digits
        {"\xef\xbc\x91", std::nullopt},     // a full-width one
    };
    // The UTF-8 conversion matters for the last rows: the bytes d9 a1 become the single character
    // U+0661, which Unicode counts as a decimal digit though it isn't an ASCII one.
    for (const auto &c : cases)
        EXPECT_EQ(StrictNumber::integer(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(StrictNumber, DecimalsTakeAPointAndAnExponentButNoBlanksOrSpecialValues)
{
    const struct
    {
        const char *text;
        // The comparison is exact, so "1.5E-1" must give the very double that 0.15 does. "1e999"
        // is above the largest double, about 1.8e308, and is refused instead of becoming infinity.
        std::optional<double> value;
    } cases[] = {
        {"5.6", 5.6},
        {"5", 5.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"+5.6", 5.6},
        {"-0.25", -0.25},
        {"1e2", 100.0},
        {"1.5E-1", 0.15},
        {"2e+1", 20.0},
        {"5.6.1", std::nullopt},
        {"5,6", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {" 5.6", std::nullopt},
        {"5.6 ", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"0x1p3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrictNumber::decimal(QString::fromUtf8(c.text)), c.value) << c.text;
}
