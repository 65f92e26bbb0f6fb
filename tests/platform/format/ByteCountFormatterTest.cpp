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
    EXPECT_EQ(ByteCountFormatter::string(GetParam().bytes, QLocale::c()), QLatin1String(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(Table, ByteCounts,
    ::testing::Values(ByteCase {0, "0 KB"}, ByteCase {1, "1 byte"}, ByteCase {532, "532 bytes"},
        ByteCase {999, "999 bytes"}, ByteCase {1000, "1 KB"}, ByteCase {1499, "1 KB"}, ByteCase {1500, "2 KB"},
        ByteCase {48'200, "48 KB"}, ByteCase {999'499, "999 KB"}, ByteCase {999'600, "1 MB"},
        ByteCase {2'000'000, "2 MB"}, ByteCase {2'450'000, "2.5 MB"}, ByteCase {1'250'000'000, "1.25 GB"},
        ByteCase {1'200'000'000, "1.2 GB"}, ByteCase {3'000'000'000'000, "3 TB"}));

TEST(ByteCounts, FollowTheLocalesDecimalSeparator)
{
    EXPECT_EQ(ByteCountFormatter::string(2'450'000, QLocale(QLocale::German)), QStringLiteral("2,5 MB"));
}

// French and Russian write their own unit symbols; the other languages the international ones.
TEST(ByteCounts, UnitSymbolsAreTheLanguages)
{
    const struct
    {
        QLocale::Language language;
        qint64 bytes;
        const char *text;
    } cases[] = {
        {QLocale::French, 1'250'000'000, "1,25 Go"},
        {QLocale::French, 3'300'000, "3,3 Mo"},
        {QLocale::French, 0, "0 Ko"},
        {QLocale::Russian, 3'300'000, "3,3 МБ"},
        {QLocale::Russian, 48'000, "48 КБ"},
        {QLocale::German, 3'300'000, "3,3 MB"},
        {QLocale::Japanese, 3'300'000, "3.3 MB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ByteCountFormatter::string(c.bytes, QLocale(c.language)), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(ByteCountFormatter::memoryString(1536 * 1024, QLocale(QLocale::Russian)), QStringLiteral("1,5 МБ"));
    EXPECT_EQ(ByteCountFormatter::unitSymbol(1, QLocale(QLocale::French)), QStringLiteral("Mo"));
}

TEST(ByteCounts, MemoryStyleCountsInUnitsOf1024)
{
    const struct
    {
        qint64 bytes;
        const char *memory;
        const char *file;
    } cases[] = {
        {0, "0 KB", "0 KB"},
        {1000, "1000 bytes", "1 KB"},
        {1024, "1 KB", "1 KB"},
        {1536 * 1024, "1.5 MB", "1.6 MB"},
        {1073741824, "1 GB", "1.07 GB"},
        {17179869184, "16 GB", "17.18 GB"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ByteCountFormatter::memoryString(c.bytes), QLatin1String(c.memory)) << c.bytes;
        EXPECT_EQ(ByteCountFormatter::string(c.bytes), QLatin1String(c.file)) << c.bytes;
    }
    EXPECT_EQ(ByteCountFormatter::memoryString(1536 * 1024, QLocale(QLocale::German)), QStringLiteral("1,5 MB"));
}
