/*
 * Checks how texts, links and file names become places in the app: stored sidebar strings, tool
 * links with the site addresses, and the tool that takes an opened file. Each test runs a table of
 * inputs against expected values. The link test also changes the stored site host, so it clears
 * that setting before and after.
 */
#include <gtest/gtest.h>

#include "core/config/AppSite.h"
#include "core/models/MacSidebarDestination.h"
#include "core/services/files/OpenedFileRouting.h"
#include "platform/settings/Settings.h"

using Kind = MacSidebarDestination::Kind;

TEST(MacSidebarDestination, RawStringsRoundTripAndUnknownTextsFallBack)
{
    struct Case
    {
        QString stored;
        MacSidebarDestination expected;
    };
    // Two fallbacks are told apart: an unknown plain text gives the home dashboard, while an
    // unknown name after "category:" gives the full tool list. Matching is case-sensitive, so
    // "Settings" is unknown. A category is stored under its Chinese name, so the enumerator's name
    // "conversion" does not match, and two of those names lead to the same category.
    const Case cases[] = {
        {QString(), Kind::homeDashboard},
        {QStringLiteral("homeDashboard"), Kind::homeDashboard},
        {QStringLiteral("allTools"), Kind::allTools},
        {QStringLiteral("tasks"), Kind::tasks},
        {QStringLiteral("Settings"), Kind::homeDashboard},
        {QStringLiteral("category:文件工具"), MacSidebarDestination::category(ToolCategory::conversion)},
        {QStringLiteral("category:健康记录"), MacSidebarDestination::category(ToolCategory::conversion)},
        {QStringLiteral("category:图片工具"), MacSidebarDestination::category(ToolCategory::enhancement)},
        {QStringLiteral("category:conversion"), Kind::allTools},
        {QStringLiteral("category:"), Kind::allTools},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(MacSidebarDestination::fromRawString(c.stored) == c.expected) << c.stored.toStdString();

    // Each destination must survive being written and read back, whatever its stored text looks
    // like.
    for (const MacSidebarDestination &d : {MacSidebarDestination(Kind::homeDashboard),
             MacSidebarDestination(Kind::systemMonitor), MacSidebarDestination(Kind::allTools),
             MacSidebarDestination::category(ToolCategory::documents), MacSidebarDestination(Kind::recent),
             MacSidebarDestination(Kind::tasks), MacSidebarDestination(Kind::settings)})
        EXPECT_TRUE(MacSidebarDestination::fromRawString(d.rawString()) == d) << d.rawString().toStdString();
    EXPECT_FALSE(MacSidebarDestination::category(ToolCategory::documents)
        == MacSidebarDestination::category(ToolCategory::conversion));
}

TEST(ToolLinks, OwnSchemeAndSiteLinks)
{
    // A host left in the settings would change what siteHost() returns, and the links below are
    // built from it.
    Settings::standard().remove(AppSite::siteHostKey);
    const QString site = AppSite::siteHost();
    struct Case
    {
        QString url;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("quorbex://open/pdf-compress"), QStringLiteral("pdf-compress")},
        {QStringLiteral("QUORBEX://OPEN/pdf-compress"), QStringLiteral("pdf-compress")},
        {QStringLiteral("quorbex://open"), std::nullopt},
        {QStringLiteral("quorbex://open/"), std::nullopt},
        {QStringLiteral("quorbex://other/pdf-compress"), std::nullopt},
        {QStringLiteral("https://%1/open/pdf-compress").arg(site), QStringLiteral("pdf-compress")},
        {QStringLiteral("http://%1/open/pdf-compress/more").arg(site.toUpper()), QStringLiteral("pdf-compress")},
        {QStringLiteral("https://%1/Open/pdf-compress").arg(site), std::nullopt},
        {QStringLiteral("https://%1/open").arg(site), std::nullopt},
        {QStringLiteral("https://www.%1/open/pdf-compress").arg(site), std::nullopt},
        {QStringLiteral("ftp://%1/open/pdf-compress").arg(site), std::nullopt},
        {QStringLiteral("https://elsewhere.example/open/pdf-compress"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CrossPlatformToolLink::toolID(QUrl(c.url)), c.expected) << c.url.toStdString();

    // Both the site host and the download host pass, but only over https. A relative URL has
    // neither scheme nor host and fails.
    EXPECT_FALSE(
        AppSite::isTrustedMacDownloadURL(QUrl(QStringLiteral("http://%1/x.dmg").arg(AppSite::downloadHost()))));
    EXPECT_TRUE(AppSite::isTrustedMacDownloadURL(QUrl(QStringLiteral("https://%1/x.dmg").arg(site))));
    EXPECT_TRUE(
        AppSite::isTrustedMacDownloadURL(QUrl(QStringLiteral("HTTPS://%1/x.dmg").arg(AppSite::downloadHost()))));
    EXPECT_FALSE(AppSite::isTrustedMacDownloadURL(QUrl(QStringLiteral("x.dmg"))));

    // The hosts are settings, so a test can point them elsewhere.
    Settings::standard().setValue(AppSite::siteHostKey, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(AppSite::usageAnalyticsURL().toString(), QStringLiteral("https://127.0.0.1/api/app-usage/v2/events"));
    // Settings are shared by the tests in this process, so the changed host must not stay behind.
    Settings::standard().remove(AppSite::siteHostKey);
}

TEST(OpenedFileRouting, ByExtensionThenType)
{
    using Route = OpenedFileRouting::Route;
    // Nothing here creates these files, so the route has to come from the name. Extensions match
    // in either case, and a missing or unknown one ends at "file-hash". Only the two video cases
    // set the route's second value.
    const std::pair<const char *, Route> cases[] = {
        {"/x/Report.PDF", {QStringLiteral("pdf-compress"), false}},
        {"/x/a.zip", {QStringLiteral("zip-tool"), false}},
        {"/x/photo.png", {QStringLiteral("image-compress"), false}},
        {"/x/photo.HEIC", {QStringLiteral("image-compress"), false}},
        {"/x/clip.mov", {QStringLiteral("video-slimming"), true}},
        {"/x/clip.mp4", {QStringLiteral("video-slimming"), true}},
        {"/x/notes.txt", {QStringLiteral("file-hash"), false}},
        {"/x/README", {QStringLiteral("file-hash"), false}},
        {"/x/data.unknownext", {QStringLiteral("file-hash"), false}},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(OpenedFileRouting::route(QLatin1String(path)), expected) << path;
}
