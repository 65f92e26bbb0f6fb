/*
 * Pins down the tool catalogue, a fixed table whose order, ids, keys and categories other code can
 * rely on. The tests read the current table and the first release's table directly, and go through
 * lookup() where an id has to be resolved, aliases included. Two helpers reduce a table to its
 * ids, so that counts, uniqueness and order can be compared as plain lists. The categories are
 * checked apart from the tools, since their raw values and their ids are different strings. A
 * change to the table is expected to fail here until the numbers are adjusted.
 */
#include <QSet>

#include <gtest/gtest.h>

#include "core/models/ToolDefinition.h"

namespace {

// Keeps the order of the table and any repeated ids, which the uniqueness check depends on.
QStringList ids(const QList<ToolDefinition> &tools)
{
    QStringList list;
    for (const ToolDefinition &tool : tools)
        list << tool.id;
    return list;
}

// Filters without sorting, so the result shows the order in which the category's tools stand in
// the table.
QStringList idsIn(ToolCategory category)
{
    QStringList list;
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        if (tool.category == category)
            list << tool.id;
    }
    return list;
}

} // namespace

TEST(ToolCatalogue, MacReleaseHasFortySixUniqueRowsInOrderWithCategoryCounts)
{
    const auto &tools = ToolDefinition::macRelease();
    // Stops the test on a wrong count, because the fixed positions below would otherwise reach
    // past the end of a shorter table.
    ASSERT_EQ(tools.size(), 46);
    EXPECT_EQ(tools.first().id, QStringLiteral("scan-ocr"));
    EXPECT_EQ(tools.at(6).id, QStringLiteral("pdf-compress"));
    EXPECT_EQ(tools.at(41).id, QStringLiteral("blood-pressure"));
    EXPECT_EQ(tools.last().id, QStringLiteral("mac-system-tweaks"));
    const QStringList all = ids(tools);
    // A set drops repeated ids, so 46 left over means that no id occurs twice.
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), 46);

    // The counts add up to the whole table: 10 + 17 + 10 + 9 = 46. None is left for health, so
    // even blood-pressure is filed under another category.
    EXPECT_EQ(idsIn(ToolCategory::documents).size(), 10);
    EXPECT_EQ(idsIn(ToolCategory::enhancement).size(), 17);
    EXPECT_EQ(idsIn(ToolCategory::organization).size(), 10);
    EXPECT_EQ(idsIn(ToolCategory::conversion).size(), 9);
    EXPECT_TRUE(idsIn(ToolCategory::health).isEmpty());
    for (const ToolDefinition &tool : tools)
        EXPECT_TRUE(tool.isAvailable) << tool.id.toStdString();
}

TEST(ToolCatalogue, GroupingKeepsTableOrder)
{
    const QStringList organization = idsIn(ToolCategory::organization);
    const QStringList expected {QStringLiteral("mac-system-monitor"), QStringLiteral("large-file-discovery"),
        QStringLiteral("disk-duplicate-finder"), QStringLiteral("similar-photos"),
        QStringLiteral("high-resolution-photos"), QStringLiteral("screenshot-review"),
        QStringLiteral("mac-junk-cleaner"), QStringLiteral("mac-app-uninstaller"), QStringLiteral("mac-startup-items"),
        QStringLiteral("mac-system-tweaks")};
    // Lists compare position by position, so a tool moved within its category fails as well as one
    // added or removed.
    EXPECT_EQ(organization, expected);
}

TEST(ToolCatalogue, KeysFollowTheToolRuleExceptScanID)
{
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        // The one tool whose keys are not built from its id. The others follow the pattern:
        // pdf-compress has tool.pdf-compress.title and tool.pdf-compress.subtitle.
        if (tool.id == QLatin1String("scan-id")) {
            EXPECT_EQ(tool.titleKey, QStringLiteral("scan.id.mac.title"));
            EXPECT_EQ(tool.subtitleKey, QStringLiteral("scan.id.mac.subtitle"));
        } else {
            EXPECT_EQ(tool.titleKey, QStringLiteral("tool.%1.title").arg(tool.id));
            EXPECT_EQ(tool.subtitleKey, QStringLiteral("tool.%1.subtitle").arg(tool.id));
        }
    }
}

TEST(ToolCatalogue, LookupResolvesAliasesAndFallsBackToTheFirstRelease)
{
    struct Case
    {
        const char *query;
        const char *expectedID; // nullptr: nothing found
    };
    // The first two rows are aliases, which give a tool with a different id. Matching is exact:
    // another letter case or a space at either end finds nothing, so callers have to pass the id
    // as stored.
    const Case cases[] = {
        {"barcode-generator", "qr-code"},
        {"image-background-removal", "background-replacement"},
        {"pdf-compress", "pdf-compress"},
        {"live-photo", "live-photo"},
        {"burst-photo-review", "burst-photo-review"},
        {"PDF-Compress", nullptr},
        {" pdf-compress", nullptr},
        {"pdf-compress ", nullptr},
        {"", nullptr},
        {"no-such-tool", nullptr},
    };
    for (const Case &c : cases) {
        const auto tool = ToolDefinition::lookup(QString::fromUtf8(c.query));
        if (!c.expectedID) {
            EXPECT_FALSE(tool.has_value()) << c.query;
            // Leaves before the result is used, since there is no tool to read an id from.
            continue;
        }
        ASSERT_TRUE(tool.has_value()) << c.query;
        EXPECT_EQ(tool->id, QString::fromUtf8(c.expectedID)) << c.query;
    }
}

TEST(ToolCatalogue, FirstReleaseRowsMatchTheCurrentOnesExceptVideoToAudio)
{
    const auto &first = ToolDefinition::firstRelease();
    ASSERT_EQ(first.size(), 38);
    EXPECT_EQ(first.first().id, QStringLiteral("scan-ocr"));
    EXPECT_EQ(first.last().id, QStringLiteral("local-transfer"));

    const auto live = ToolDefinition::lookup(QStringLiteral("live-photo"));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->category, ToolCategory::enhancement);
    EXPECT_EQ(live->artwork, (ToolArtwork {QStringLiteral("ToolArtImageEditingSuite"), 3, 2, 5}));

    const auto videoToAudio = ToolDefinition::lookup(QStringLiteral("video-to-audio"));
    ASSERT_TRUE(videoToAudio);
    EXPECT_EQ(videoToAudio->category, ToolCategory::enhancement);
    // video-to-audio is conversion in the first release and enhancement now, so it is kept out of
    // the comparison. The other rows are compared as whole values, so a change to any compared
    // field shows up.
    for (const ToolDefinition &row : first) {
        if (row.id == QLatin1String("video-to-audio")) {
            EXPECT_EQ(row.category, ToolCategory::conversion);
        } else if (const auto current = ToolDefinition::lookup(row.id)) {
            EXPECT_EQ(*current, row) << row.id.toStdString();
        }
    }
}

TEST(ToolCatalogue, ArtworkCellsAndSharedCells)
{
    const auto longImage = ToolDefinition::lookup(QStringLiteral("long-image"));
    ASSERT_TRUE(longImage);
    EXPECT_EQ(longImage->artwork.column(), 1);
    EXPECT_EQ(longImage->artwork.row(), 1);
    const auto privacy = ToolDefinition::lookup(QStringLiteral("privacy-redaction"));
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->artwork.column(), 2);
    EXPECT_EQ(privacy->artwork.row(), 2);
    // Two tools share one picture. The whole artwork values are compared, not just column and row.
    EXPECT_EQ(ToolDefinition::lookup(QStringLiteral("image-enhance"))->artwork,
        ToolDefinition::lookup(QStringLiteral("app-icon-generator"))->artwork);
}

TEST(ToolCategory, RawValuesAreThePersistentChineseNames)
{
    EXPECT_EQ(ToolCategories::fromRawValue(QStringLiteral("文件工具")), ToolCategory::conversion);
    // The English word is the category's id and not its raw value. The two are not
    // interchangeable, and stored data has to be read through the raw value.
    EXPECT_EQ(ToolCategories::fromRawValue(QStringLiteral("conversion")), std::nullopt);
    EXPECT_EQ(ToolCategories::allCases().size(), 5);
    // Writing and reading back gives the same category for all five, so no two of them share a raw
    // value.
    for (ToolCategory category : ToolCategories::allCases())
        EXPECT_EQ(ToolCategories::fromRawValue(ToolCategories::rawValue(category)), category);
    // The title key carries a .mac ending here but the subtitle key does not, so neither can be
    // derived from the other.
    EXPECT_EQ(ToolCategories::titleKey(ToolCategory::enhancement), QStringLiteral("category.enhancement.mac"));
    EXPECT_EQ(ToolCategories::subtitleKey(ToolCategory::enhancement), QStringLiteral("category.enhancement.subtitle"));
    EXPECT_EQ(ToolCategories::id(ToolCategory::organization), QStringLiteral("organization"));
}
