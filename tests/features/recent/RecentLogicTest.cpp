// What history rows show and the storage bar's arithmetic, without widgets.
#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/recent/RecentFileDescription.h"
#include "features/recent/RecentStorageBreakdown.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"

namespace {

using Category = ProcessedFileCategory;
using RecentStorageBreakdown::Segment;
using RecentStorageBreakdown::Sizes;

// The functions under test get a file path and a tool ID; the item's other fields keep their
// defaults. The name is whatever follows the last slash, so "/r/a.mp3" gives "a.mp3", the text
// some rows below expect as their title.
ProcessedItem recentLogicItemAt(const QString &path, const QString &toolID)
{
    ProcessedItem item;
    item.filePath = path;
    item.fileName = path.section(QLatin1Char('/'), -1);
    item.toolID = toolID;
    return item;
}

// Titles and dates depend on the stored app language, so it is pinned to English before a test and
// removed afterwards, which also drops the Japanese the date test stores. Expected titles built
// inside a test body are looked up after SetUp and so are English too.
class RecentLogic : public ::testing::Test
{
protected:
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }
};

} // namespace

// Sizes are given in the order documents, images, videos, others. A category with more than 0.5 %
// of the total gets a segment as wide as its share of the bar minus 2, but at least 4; a legend
// item needs just a nonzero size. So 100 of 1000 bytes on a bar of 1000 give 100 - 2 = 98, while 6
// of 1000 on a bar of 100 give 0.6 - 2, raised to 4.
TEST_F(RecentLogic, StorageBarSegments)
{
    struct Case
    {
        const char *name;
        Sizes sizes;
        double width;
        QList<Segment> segments;
        QList<Category> legend;
    };
    const Case cases[] = {
        {"nothing has a size: one grey fill, no legend", {0, 0, 0, 0}, 300, {}, {}},
        {"one category holds every byte", {0, 5000, 0, 0}, 300, {{Category::images, 298}}, {Category::images}},
        {"two halves", {500, 0, 500, 0}, 200, {{Category::documents, 98}, {Category::videos, 98}},
            {Category::documents, Category::videos}},
        {"0.4 % gets a legend item but no segment", {996, 4, 0, 0}, 500, {{Category::documents, 496}},
            {Category::documents, Category::images}},
        {"0.6 % of a narrow bar is widened to 4", {994, 0, 0, 6}, 100,
            {{Category::documents, 97.4}, {Category::others, 4}}, {Category::documents, Category::others}},
        {"exactly 0.5 % gets no segment", {995, 0, 5, 0}, 1000, {{Category::documents, 993}},
            {Category::documents, Category::videos}},
        {"all four in order", {100, 200, 300, 400}, 1000,
            {{Category::documents, 98}, {Category::images, 198}, {Category::videos, 298}, {Category::others, 398}},
            {Category::documents, Category::images, Category::videos, Category::others}},
    };
    for (const Case &c : cases) {
        const QList<Segment> segments = RecentStorageBreakdown::segments(c.sizes, c.width);
        // Fatal on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(segments.size(), c.segments.size()) << c.name;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].category, c.segments[i].category) << c.name;
            // 97.4 has no exact binary form, so widths are compared with a tolerance.
            EXPECT_NEAR(segments[i].width, c.segments[i].width, 1e-9) << c.name;
        }
        EXPECT_EQ(RecentStorageBreakdown::legendCategories(c.sizes), c.legend) << c.name;
    }
}

// A known tool decides title, symbol and tint whatever the extension: out.pdf from image-compress
// carries the tool's title. For the unknown gone-tool the extension decides, ignoring case. An
// extension may have a symbol but no type title, as .mp3 does, and then the file name is the
// title; .webp has neither and looks like .txt.
TEST_F(RecentLogic, TitlesSymbolsAndColours)
{
    struct Case
    {
        const char *path;
        const char *toolID;
        QString title;
        const char *symbol;
        bool fallbackBlue;
    };
    // The result is dereferenced at once, so this test relies on image-compress being in the
    // catalogue.
    const auto tool = *ToolDefinition::lookup(QStringLiteral("image-compress"));
    const Case cases[] = {
        {"/r/out.pdf", "image-compress", AppLocalization::string(tool.titleKey), "", false},
        {"/r/REPORT.PDF", "gone-tool", AppLocalization::string(QStringLiteral("recent.type.pdf")), "doc.richtext",
            true},
        {"/r/a.HEIC", "gone-tool", AppLocalization::string(QStringLiteral("recent.type.image")), "photo", true},
        {"/r/a.mov", "gone-tool", AppLocalization::string(QStringLiteral("recent.type.video")), "video", true},
        {"/r/a.zip", "gone-tool", AppLocalization::string(QStringLiteral("recent.type.zip")), "archivebox", true},
        {"/r/a.mp3", "gone-tool", QStringLiteral("a.mp3"), "waveform", true},
        {"/r/notes.txt", "gone-tool", QStringLiteral("notes.txt"), "doc", true},
        {"/r/pic.webp", "gone-tool", QStringLiteral("pic.webp"), "doc", true},
    };
    for (const Case &c : cases) {
        const ProcessedItem item = recentLogicItemAt(QString::fromUtf8(c.path), QString::fromUtf8(c.toolID));
        EXPECT_EQ(RecentFileDescription::operationTitle(item), c.title) << c.path;
        const QString symbol = *c.symbol ? QString::fromUtf8(c.symbol) : tool.systemImage;
        EXPECT_EQ(RecentFileDescription::iconSystemName(item), symbol) << c.path;
        // Compares two booleans: the row with a known tool must get some colour other than the
        // fallback blue. Which colour that is gets checked after the loop.
        EXPECT_EQ(RecentFileDescription::iconTint(item) == RecentFileDescription::fallbackBlue(), c.fallbackBlue)
            << c.path;
    }
    EXPECT_EQ(RecentFileDescription::iconTint(recentLogicItemAt(QStringLiteral("/r/x.png"), tool.id)),
        AppTheme::accent(tool.category));
}

// The offer depends on the extension of the path, in either case. "/r/pdf" has no dot, so its name
// does not count as an extension. The items carry no tool ID, so the offer cannot come from the
// tool that made the file.
TEST_F(RecentLogic, OnlyPdfResultsGoToPdfTools)
{
    struct Case
    {
        const char *path;
        bool offered;
    };
    const Case cases[]
        = {{"/r/a.pdf", true}, {"/r/B.PDF", true}, {"/r/a.png", false}, {"/r/a.mov", false}, {"/r/pdf", false}};
    for (const Case &c : cases) {
        const auto tools = RecentFileDescription::toolsForFile(recentLogicItemAt(QString::fromUtf8(c.path), QString()));
        // No value means the file gets no offer, which is distinct from an offer with an empty
        // list.
        ASSERT_EQ(tools.has_value(), c.offered) << c.path;
        if (!tools)
            continue;
        QStringList ids;
        for (const ToolDefinition &tool : *tools) {
            EXPECT_TRUE(tool.isAvailable);
            ids << tool.id;
        }
        // The fixed order, skipping tools the catalogue lacks or marks unavailable.
        QStringList expected;
        for (const QString &id : RecentFileDescription::pdfToolIDs()) {
            const auto tool = ToolDefinition::lookup(id);
            if (tool && tool->isAvailable)
                expected << id;
        }
        EXPECT_EQ(ids, expected);
        EXPECT_LE(ids.size(), 6);
    }
}

TEST_F(RecentLogic, DatesFollowTheApplicationLanguage)
{
    const QDateTime date(QDate(2024, 3, 9), QTime(14, 5), Qt::LocalTime);
    const QString english = RecentFileDescription::dateText(date);
    EXPECT_TRUE(english.startsWith(QStringLiteral("Mar 9, 2024"))) << english.toStdString();
    // 14:05 has to be written on a 12-hour clock, since "14:05" does not contain "2:05". What
    // stands between date and time is left open.
    EXPECT_TRUE(english.contains(QStringLiteral("2:05"))) << english.toStdString();
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("ja"));
    // The same date is formatted again right after the setting changes, so a language remembered
    // from the first call would fail here.
    const QString japanese = RecentFileDescription::dateText(date);
    EXPECT_TRUE(japanese.startsWith(QStringLiteral("2024年3月9日"))) << japanese.toStdString();
    // Checks that the line reuses the date text; how the 2,400,000 bytes are written is not
    // checked.
    const QString line = RecentFileDescription::metadataLine(2'400'000, date);
    EXPECT_TRUE(line.contains(japanese)) << line.toStdString();
}
