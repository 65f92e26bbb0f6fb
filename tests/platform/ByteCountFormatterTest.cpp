// File sizes written as the desktop writes them.
#include <QLocale>

#include <gtest/gtest.h>

#include "platform/format/ByteCountFormatter.h"

struct ByteCase
{
    qint64 bytes;
    const char *english;
};

class ByteCounts : public ::testing::TestWithParam<ByteCase>
{
};

TEST_P(ByteCounts, UseDecimalUnitsWithTheirOwnPrecision)
{
    // The C locale fixes the decimal point, so the table does not depend on the machine's
    // language.
    EXPECT_EQ(ByteCountFormatter::string(GetParam().bytes, QLocale::c()), QLatin1String(GetParam().english));
}

// Kilobytes are whole, megabytes show up to one decimal and gigabytes up to two, without trailing
// zeros. Rounding may change the unit: 999'499 stays at 999 KB, while 999'600 would round to 1000
// KB and becomes 1 MB. Zero is written in KB, not bytes.
INSTANTIATE_TEST_SUITE_P(Table, ByteCounts,
    ::testing::Values(ByteCase { 0, "0 KB" }, ByteCase { 1, "1 byte" }, ByteCase { 532, "532 bytes" },
        ByteCase { 999, "999 bytes" }, ByteCase { 1000, "1 KB" }, ByteCase { 1499, "1 KB" }, ByteCase { 1500, "2 KB" },
        ByteCase { 48'200, "48 KB" }, ByteCase { 999'499, "999 KB" }, ByteCase { 999'600, "1 MB" },
        ByteCase { 2'000'000, "2 MB" }, ByteCase { 2'450'000, "2.5 MB" }, ByteCase { 1'250'000'000, "1.25 GB" },
        ByteCase { 1'200'000'000, "1.2 GB" }, ByteCase { 3'000'000'000'000, "3 TB" }));

// The separator changes with the locale, the unit names do not.
TEST(ByteCounts, FollowTheLocalesDecimalSeparator)
{
    EXPECT_EQ(ByteCountFormatter::string(2'450'000, QLocale(QLocale::German)), QStringLiteral("2,5 MB"));
    EXPECT_EQ(ByteCountFormatter::string(1'250'000'000, QLocale(QLocale::French)), QStringLiteral("1,25 GB"));
}
