// The home screen's and galleries' rules without widgets: the pinned and recent
// lists, the header texts, the drop planner and the gallery search.
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "features/home/MacDropRoutePlanner.h"
#include "features/home/HomeToolLists.h"
#include "features/home/ToolCatalog.h"
#include "features/home/ToolSearch.h"
#include "platform/settings/Settings.h"

namespace {

const QString pinnedKey = HomeToolLists::pinnedSettingKey;
const QString recentKey = HomeToolLists::recentSettingKey;

QStringList homeRulesIds(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QLatin1String(name);
    return list;
}

// Both lists live in settings shared by the process, so their keys are removed before and after
// each test. Absence matters in itself: with no stored pins the defaults apply.
class HomeLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().remove(pinnedKey);
        Settings::standard().remove(recentKey);
    }
    void TearDown() override { SetUp(); }
};

// Pins the language to English for tests that search in translated texts.
class English : public ::testing::Test
{
protected:
    void SetUp() override { Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en")); }
    void TearDown() override
    {
        Settings::standard().remove(AppLocalization::languageSettingKey);
        // The default locale is process-wide as well; going back to C keeps later tests
        // independent of the language used here.
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace

TEST_F(HomeLists, PinnedListsAndTheDefaults)
{
    const QStringList defaults = homeRulesIds(
        {"mac-junk-cleaner", "mac-app-uninstaller", "pdf-compress", "scan-ocr", "image-compress", "local-transfer"});
    EXPECT_EQ(HomeToolLists::defaultPins(), defaults);
    struct Case
    {
        // No value means the key is absent, which is not the same as a stored empty text; both
        // lead to the defaults.
        std::optional<QString> stored;
        QStringList expected;
    };
    // Entries are matched exactly against the catalogue, and unknown or empty ones are dropped.
    // The defaults step in only when nothing known is left, so "ghost,text-diff" gives one pin and
    // "ghost,also-ghost" gives all six defaults.
    const Case cases[] = {
        {std::nullopt, defaults},
        {QString(), defaults},
        {QStringLiteral("ghost,also-ghost"), defaults},
        {QStringLiteral(",,image-compress,,pdf-compress,"), homeRulesIds({"image-compress", "pdf-compress"})},
        // A repeated pin shows once, where it first appears.
        {QStringLiteral("pdf-compress,zip-tool,pdf-compress"), homeRulesIds({"pdf-compress", "zip-tool"})},
        // Nothing is trimmed and case counts.
        {QStringLiteral(" pdf-compress,PDF-Compress"), defaults},
        {QStringLiteral("ghost,text-diff"), homeRulesIds({"text-diff"})},
    };
    // Each round either sets or removes the key, so no case depends on the one before it.
    for (const Case &c : cases) {
        if (c.stored)
            Settings::standard().setValue(pinnedKey, *c.stored);
        else
            Settings::standard().remove(pinnedKey);
        EXPECT_EQ(HomeToolLists::pinnedToolIDs(), c.expected)
            << c.stored.value_or(QStringLiteral("<absent>")).toStdString();
    }
}

TEST_F(HomeLists, AListInAHandEditedSettingsFileReadsAsItsText)
{
    // The setting can come back as a string list instead of one text with commas, and both have to
    // read as the same pins.
    Settings::standard().setValue(pinnedKey, QStringList {QStringLiteral("zip-tool"), QStringLiteral("file-hash")});
    EXPECT_EQ(HomeToolLists::pinnedToolIDs(), homeRulesIds({"zip-tool", "file-hash"}));
    Settings::standard().setValue(recentKey, QStringList {QStringLiteral("qr-code"), QStringLiteral("ghost")});
    // Unknown names are filtered from a list value just as they are from a text.
    EXPECT_EQ(HomeToolLists::recentToolIDs(), homeRulesIds({"qr-code"}));
}

TEST_F(HomeLists, TogglingPins)
{
    // Unpinning a default when nothing is stored stores the other five.
    HomeToolLists::togglePin(QStringLiteral("pdf-compress"));
    // The first toggle writes the whole remaining list, so from then on the stored pins apply and
    // no longer the defaults.
    EXPECT_EQ(Settings::standard().string(pinnedKey),
        QStringLiteral("mac-junk-cleaner,mac-app-uninstaller,scan-ocr,image-compress,local-transfer"));
    // A new pin goes to the end.
    HomeToolLists::togglePin(QStringLiteral("text-diff"));
    EXPECT_EQ(HomeToolLists::pinnedToolIDs().last(), QStringLiteral("text-diff"));

    struct Case
    {
        QStringList pinned;
        const char *toggled;
        QStringList expected;
    };
    // pinnedAfterToggling works on the list it is handed. A sole pin stays, a pin among several is
    // removed, and a name not yet pinned is appended.
    const Case cases[] = {
        {homeRulesIds({"zip-tool"}), "zip-tool", homeRulesIds({"zip-tool"})},
        {homeRulesIds({"zip-tool", "file-hash"}), "zip-tool", homeRulesIds({"file-hash"})},
        {homeRulesIds({"zip-tool"}), "file-hash", homeRulesIds({"zip-tool", "file-hash"})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomeToolLists::pinnedAfterToggling(c.pinned, QLatin1String(c.toggled)), c.expected) << c.toggled;

    // The last pin stays, and the store happens anyway.
    Settings::standard().setValue(pinnedKey, QStringLiteral("zip-tool,ghost"));
    HomeToolLists::togglePin(QStringLiteral("zip-tool"));
    // Only zip-tool is known, so it counts as the last pin and survives the toggle. The store
    // still happens and writes the filtered list, which drops ghost from the setting.
    EXPECT_EQ(Settings::standard().string(pinnedKey), QStringLiteral("zip-tool"));

    HomeToolLists::restoreDefaultPins();
    EXPECT_EQ(HomeToolLists::pinnedToolIDs(), HomeToolLists::defaultPins());
}

TEST_F(HomeLists, RecentListIsCappedAtSixNewestFirst)
{
    EXPECT_TRUE(HomeToolLists::recentToolIDs().isEmpty());
    // Seven tools for six places: the first one opened, zip-tool, has to fall off the end.
    const QStringList opened
        = homeRulesIds({"zip-tool", "file-hash", "text-diff", "qr-code", "pdf-compress", "scan-ocr", "collage"});
    for (const QString &id : opened)
        HomeToolLists::recordOpened(id);
    EXPECT_EQ(HomeToolLists::recentToolIDs(),
        homeRulesIds({"collage", "scan-ocr", "pdf-compress", "qr-code", "text-diff", "file-hash"}));

    // Opening a tool already listed moves it to the front without a copy.
    HomeToolLists::recordOpened(QStringLiteral("text-diff"));
    // text-diff moves up from fifth place and the others keep their order, so the length stays at
    // six.
    EXPECT_EQ(HomeToolLists::recentToolIDs(),
        homeRulesIds({"text-diff", "collage", "scan-ocr", "pdf-compress", "qr-code", "file-hash"}));

    // Unknown identifiers are not shown and vanish at the next opening.
    Settings::standard().setValue(recentKey, QStringLiteral("ghost,zip-tool"));
    EXPECT_EQ(HomeToolLists::recentToolIDs(), homeRulesIds({"zip-tool"}));
    HomeToolLists::recordOpened(QStringLiteral("pdf-compress"));
    // Reading only hides ghost; recordOpened writes the filtered list back with the new name in
    // front.
    EXPECT_EQ(Settings::standard().string(recentKey), QStringLiteral("pdf-compress,zip-tool"));

    // Made-up names pass through, as recentAfterOpening does not consult the catalogue. Opening
    // "g" pushes out "f", while opening "d" only moves it and loses nothing.
    const QStringList six = homeRulesIds({"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(
        HomeToolLists::recentAfterOpening(six, QStringLiteral("g")), homeRulesIds({"g", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(
        HomeToolLists::recentAfterOpening(six, QStringLiteral("d")), homeRulesIds({"d", "a", "b", "c", "e", "f"}));
}

TEST(DropRoutePlanner, KindOfADrop)
{
    using Kind = MacDropRoutePlanner::FileKind;
    struct Case
    {
        QStringList files;
        Kind kind;
    };
    // Files of no recognised kind are ignored, so an archive beside a photo is still an image
    // drop. Two different recognised kinds, or none, make it other. The suffix is compared without
    // regard to case, as Report.PDF shows.
    const Case cases[] = {
        {{}, Kind::other},
        {homeRulesIds({"/tmp/Report.PDF"}), Kind::pdf},
        {homeRulesIds({"/tmp/a.pdf", "/tmp/b.pdf"}), Kind::pdf},
        {homeRulesIds({"/tmp/photo.jpg", "/tmp/photo.heic"}), Kind::image},
        {homeRulesIds({"/tmp/photo.png", "/tmp/doc.pdf"}), Kind::other},
        {homeRulesIds({"/tmp/clip.mov"}), Kind::video},
        {homeRulesIds({"/tmp/clip.mov", "/tmp/photo.png"}), Kind::other},
        {homeRulesIds({"/tmp/archive.zip"}), Kind::other},
        {homeRulesIds({"/tmp/archive.zip", "/tmp/photo.jpeg"}), Kind::image},
        {homeRulesIds({"/tmp/song.mp3"}), Kind::other},
        {homeRulesIds({"/tmp/notes"}), Kind::other},
        {homeRulesIds({"/tmp/notes", "/tmp/clip.mp4"}), Kind::video},
    };
    for (const Case &c : cases) {
        // The paths are only names here and no file is created, so the kind has to follow from the
        // suffix.
        QList<QUrl> urls;
        for (const QString &file : c.files)
            urls << QUrl::fromLocalFile(file);
        EXPECT_EQ(MacDropRoutePlanner::classify(urls), c.kind) << c.files.join(QLatin1Char(' ')).toStdString();
    }
    // The type is spelled out because suggestedToolIDs also takes a kind, and bare braces would
    // fit both overloads. An empty drop gets the general suggestions.
    EXPECT_EQ(MacDropRoutePlanner::suggestedToolIDs(QList<QUrl> {}),
        homeRulesIds({"zip-tool", "batch-rename", "file-hash", "file-splitter-merger", "local-transfer"}));
    EXPECT_EQ(MacDropRoutePlanner::suggestedToolIDs(
                  {QUrl::fromLocalFile(QStringLiteral("/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/b.pdf"))}),
        homeRulesIds(
            {"pdf-compress", "pdf-merge-split", "pdf-to-images", "pdf-page-organizer", "pdf-signature-watermark"}));
    EXPECT_EQ(MacDropRoutePlanner::suggestedToolIDs({QUrl::fromLocalFile(QStringLiteral("/clip.mov"))}),
        homeRulesIds({"video-slimming", "video-to-gif", "video-to-audio"}));
    // Every suggested tool is in the catalogue.
    for (auto kind : {Kind::image, Kind::pdf, Kind::video, Kind::other}) {
        for (const QString &id : MacDropRoutePlanner::suggestedToolIDs(kind))
            EXPECT_TRUE(ToolCatalog::availableTool(id)) << id.toStdString();
    }
}

TEST_F(English, GallerySearch)
{
    const QList<ToolDefinition> all = ToolCatalog::availableTools();
    // Matches the category counts 10 + 17 + 10 + 9; a change to the catalogue has to be made in
    // both tests.
    ASSERT_EQ(all.size(), 46);
    auto idsOf = [](const QList<ToolDefinition> &tools) {
        QStringList list;
        for (const ToolDefinition &tool : tools)
            list << tool.id;
        return list;
    };
    const QStringList documents = idsOf(ToolCatalog::availableTools(ToolCategory::documents));

    // Blanks only: everything, in order.
    EXPECT_EQ(idsOf(ToolSearch::filtered(all, QStringLiteral(" \t\n "))), idsOf(all));
    // A word of the subtitle only.
    const QString subtitleWord = QStringLiteral("searchable");
    // Makes sure the word is not in the title, as otherwise the match below would prove nothing
    // about the subtitle.
    ASSERT_FALSE(
        AppLocalization::string(QStringLiteral("tool.scan-ocr.title")).contains(subtitleWord, Qt::CaseInsensitive));
    EXPECT_TRUE(idsOf(ToolSearch::filtered(all, subtitleWord)).contains(QStringLiteral("scan-ocr")));
    // A category's name lists the whole category.
    const QStringList byCategory = idsOf(ToolSearch::filtered(all, ToolCategories::title(ToolCategory::documents)));
    // Checks for inclusion and not for equal lists, since tools of other categories may match the
    // same word in their own texts.
    for (const QString &id : documents)
        EXPECT_TRUE(byCategory.contains(id)) << id.toStdString();
    // Letter case and surrounding blanks do not matter.
    const QString title = AppLocalization::string(QStringLiteral("tool.pdf-compress.title"));
    EXPECT_TRUE(idsOf(ToolSearch::filtered(all, QStringLiteral("  ") + title.toUpper() + QStringLiteral(" ")))
                    .contains(QStringLiteral("pdf-compress")));
    // Identifiers are not searched; a miss gives nothing.
    EXPECT_TRUE(ToolSearch::filtered(all, QStringLiteral("zzqx")).isEmpty());
    // Only this tool's absence is checked, because "mac-junk" might still occur in the text of
    // another one.
    EXPECT_FALSE(
        idsOf(ToolSearch::filtered(all, QStringLiteral("mac-junk"))).contains(QStringLiteral("mac-junk-cleaner")));
    // An empty list with an empty search stays empty.
    EXPECT_TRUE(ToolSearch::filtered({}, QString()).isEmpty());
}

TEST(ToolCatalog, CountsAgreeWithTheCatalogue)
{
    // The health category exists but contributes no available tool.
    const std::pair<ToolCategory, int> counts[] = {{ToolCategory::documents, 10}, {ToolCategory::enhancement, 17},
        {ToolCategory::organization, 10}, {ToolCategory::conversion, 9}, {ToolCategory::health, 0}};
    qsizetype total = 0;
    for (const auto &[category, count] : counts) {
        EXPECT_EQ(ToolCatalog::availableTools(category).size(), count) << int(category);
        total += ToolCatalog::availableTools(category).size();
    }
    // The sum equals the full list only if no tool falls outside the categories listed here.
    EXPECT_EQ(total, ToolCatalog::availableTools().size());
    EXPECT_TRUE(ToolCatalog::availableTool(QStringLiteral("zip-tool")));
    EXPECT_FALSE(ToolCatalog::availableTool(QStringLiteral("live-photo"))) << "only in the earlier catalogue";
    // Identifiers are matched with their letter case.
    EXPECT_FALSE(ToolCatalog::availableTool(QStringLiteral("Zip-Tool")));
}
