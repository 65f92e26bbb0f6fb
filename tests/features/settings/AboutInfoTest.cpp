/*
 * Checks the texts the settings feature builds for feedback mails, update downloads and change
 * notes. The change note tests assemble JSON by hand with the helpers below and pass it to
 * ChangelogStore::entries(), which parses, filters and sorts it; the result then feeds grouped(),
 * while text() picks the wording for a language code. The feedback and progress tests compare
 * finished strings. Two of them write the language key in the shared settings store and one also
 * changes the default QLocale, both of which outlive a test, so those tests undo their changes
 * before they end.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/settings/AboutInfo.h"
#include "platform/settings/Settings.h"

namespace {

// Builds one change note as a JSON object by plain concatenation. Nothing is escaped, so the
// arguments must not contain quotes or backslashes that would break the JSON. `platforms` is
// inserted as raw JSON, and `extra` lands right after the summary's closing quote, so it has to
// bring its own leading comma: `,"en":7` gives `..."summary":"a","en":7}`.
QByteArray aboutInfoEntry(const char *date, const char *type, const char *summary, const char *extra = "",
    const char *platforms = R"(["mac"])")
{
    return QByteArrayLiteral("{\"date\":\"") + date + "\",\"platforms\":" + platforms + ",\"type\":\"" + type
        + "\",\"summary\":\"" + summary + "\"" + extra + "}";
}

// Joins entries into a JSON array. The comma goes in front of each entry but the first, so an
// empty list gives `[]` and there is no trailing comma, which strict JSON would reject.
QByteArray array(const QList<QByteArray> &entries)
{
    QByteArray json("[");
    for (qsizetype i = 0; i < entries.size(); ++i)
        json += (i ? "," : "") + entries[i];
    return json + "]";
}

// Reduces entries to their summaries so that a whole ordering can be compared in one expectation.
QStringList summaries(const QList<ChangelogEntry> &entries)
{
    QStringList result;
    for (const ChangelogEntry &e : entries)
        result.append(e.summary);
    return result;
}

} // namespace

// Pins the complete encoded link, so a change to a single character of the draft's wording or of
// its escaping fails here. The version info is empty, and the version line then carries the same
// placeholder in both of its slots, outside and inside the parentheses.
TEST(FeedbackDraft, TheMailtoTextKeepsTheQueryMarksAndEscapesTheRest)
{
    const QString body = FeedbackDraft::body({}, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // The `?`, `&` and `=` that separate the query parts stay literal, as do the `/` and the
    // parentheses inside the text. A space becomes %20 rather than a plus sign, and a line break
    // becomes %0A.
    EXPECT_EQ(FeedbackDraft::mailtoText(QStringLiteral("me@example.org"), FeedbackDraft::subject(), body),
        QStringLiteral(
            "mailto:me@example.org?subject=Tandrel%20%E5%8F%8D%E9%A6%88%20/%20%E9%97%AE%E9%A2%98%E6%8A%A5%E5%91%8A"
            "&body=%0A%0A%E2%80%94%E2%80%94%E2%80%94%E2%80%94%E2%80%94%E2%80%94%E2%80%94%20%E8%AF%B7%E5%9C%A8%E4%B8"
            "%8A%E6%96%B9%E5%A1%AB%E5%86%99%E4%BD%A0%E7%9A%84%E5%8F%8D%E9%A6%88%20%E2%80%94%E2%80%94%E2%80%94%E2%80"
            "%94%E2%80%94%E2%80%94%E2%80%94%0A%5B%E4%BB%A5%E4%B8%8B%E4%BF%A1%E6%81%AF%E7%94%B1%20App%20%E8%87%AA%E5"
            "%8A%A8%E5%A1%AB%E5%86%99%EF%BC%8C%E6%96%B9%E4%BE%BF%E6%88%91%E4%BB%AC%E6%8E%92%E6%9F%A5%E9%97%AE%E9%A2"
            "%98%EF%BC%8C%E6%84%9F%E8%B0%A2%E4%BD%A0%E7%9A%84%E9%85%8D%E5%90%88%EF%BC%81%5D%0AApp%20%E7%89%88%E6%9C"
            "%AC%EF%BC%9A%E6%9C%AA%E7%9F%A5%20(%E6%9C%AA%E7%9F%A5)%0A%E7%B3%BB%E7%BB%9F%E7%89%88%E6%9C%AC%EF%BC%9A"
            "Debian%20GNU/Linux%2012%20(bookworm)%0A%E8%AE%BE%E5%A4%87%E5%9E%8B%E5%8F%B7%EF%BC%9APC"));
}

TEST(FeedbackDraft, TheDraftIsTheSameInEveryLanguageAndCarriesTheVersion)
{
    const AppVersionInfo version {QStringLiteral("2.3.0"), QStringLiteral("45")};
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    const QString chinese = FeedbackDraft::body(version, QStringLiteral("X"));
    // The body is built again under another interface language and must equal the first one
    // character for character.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    EXPECT_EQ(FeedbackDraft::body(version, QStringLiteral("X")), chinese);
    // Removed before the ASSERT below, which leaves the test on failure and would otherwise let
    // the German setting reach later tests.
    Settings::standard().remove(AppLocalization::languageSettingKey);
    const QStringList lines = chinese.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].isEmpty() && lines[1].isEmpty());
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("2.3.0 (45)")));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("X")));

    QStringList opened;
    // send() hands the finished link to the callback before it returns, so the list can be checked
    // at once. Two identical calls must give two drafts; repeats are not merged.
    FeedbackDraft::send(QStringLiteral("me@example.org"), version, [&](const QString &text) { opened.append(text); });
    FeedbackDraft::send(QStringLiteral("me@example.org"), version, [&](const QString &text) { opened.append(text); });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.first().startsWith(QStringLiteral("mailto:me@example.org?subject=")));
    opened.clear();
    // An address with spaces does not make a usable link, so the callback must not run.
    FeedbackDraft::send(QStringLiteral("a b@c d"), version, [&](const QString &text) { opened.append(text); });
    EXPECT_TRUE(opened.isEmpty()) << "no URL, no draft";
}

// Checks the progress line under a German default locale, where a number formatted with that
// locale would read `5,0` instead of `5.0`.
TEST(UpdateProgressText, LocaleFreeWithTheTotalOnlyWhenKnown)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Sizes are in units of 1048576 bytes with one decimal, so 5242880 reads 5.0 MB and 1572864
    // reads 1.5 MB. A total of 0 or -1 counts as unknown and drops the part after the slash. The
    // percentage is rounded, not cut off: 0.125 is 12.5 percent and shows as 13%.
    const struct
    {
        double progress;
        qint64 received;
        qint64 total;
        const char *line;
    } cases[] = {
        {0.5, 5242880, 10485760, "正在下载 v2.3.0 (50% · 5.0 MB / 10.0 MB)"},
        {0.0, 5242880, 0, "正在下载 v2.3.0 (0% · 5.0 MB)"},
        {0.0, 5242880, -1, "正在下载 v2.3.0 (0% · 5.0 MB)"},
        {0.125, 1572864, 2097152, "正在下载 v2.3.0 (13% · 1.5 MB / 2.0 MB)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateProgressText::line(QStringLiteral("2.3.0"), c.progress, c.received, c.total),
            QString::fromUtf8(c.line));
    // The default locale belongs to the whole process. The loop above uses EXPECT, which does not
    // leave the test, so a wrong line still reaches this cleanup.
    QLocale::setDefault(QLocale::c());
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST(ChangelogStore, AnyBrokenEntryEmptiesTheListAndOnlyMacEntriesStay)
{
    // Ten good entries serve twice: alone they all load, and with one entry lacking a summary
    // behind them the result is 0, not 10.
    QList<QByteArray> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(aboutInfoEntry("2026-01-01", "fix", "ok"));
    // A count of 0 has two causes here: the input is rejected as a whole, or its entries are well
    // formed but not meant for this platform. The platform name must match `mac` exactly, so `Mac`
    // and `macos` do not count, while `mac` among other names does. An `en` that is null is
    // accepted like an absent one, but a number there breaks the entry and with it the list.
    const struct
    {
        QByteArray json;
        qsizetype count;
    } cases[] = {
        {"[]", 0},
        {"{}", 0},
        {"not json", 0},
        {array({aboutInfoEntry("2026-01-01", "fix", "a", "", R"(["ios","Mac","macos"])")}), 0},
        {array(ten), 10},
        {array(ten + QList<QByteArray> {R"({"date":"2026-01-02","platforms":["mac"],"type":"fix"})"}), 0},
        {array({aboutInfoEntry("2026-01-01", "fix", "a", R"(,"en":7)")}), 0},
        {array({aboutInfoEntry("2026-01-01", "fix", "a", R"(,"en":null)")}), 1},
        {array({aboutInfoEntry("2026-01-01", "fix", "a", "", R"(["ios","mac","android"])")}), 1},
        {array({aboutInfoEntry("2026-01-01", "fix", "a", "", "[]")}), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangelogStore::entries(c.json).size(), c.count) << c.json.constData();
}

TEST(ChangelogStore, SortsByDateTextKeepingFileOrderAndGroupsByDay)
{
    // Dates are compared as text, newest first, and not as calendar days. `2026-1-5` therefore
    // leads: at its sixth character `1` sorts above the `0` of `2026-01-10`. Entries with the same
    // date keep their order from the input, which puts `a` before `c`.
    const auto entries = ChangelogStore::entries(array({
        aboutInfoEntry("2026-01-09", "fix", "a"),
        aboutInfoEntry("2026-01-10", "feature", "b"),
        aboutInfoEntry("2026-01-09", "feature", "c"),
        aboutInfoEntry("2026-1-5", "fix", "d"),
        aboutInfoEntry("2026-01-10", "fix", "b"),
    }));
    EXPECT_EQ(summaries(entries), QStringLiteral("d,b,b,a,c").split(QLatin1Char(',')));
    const auto groups = ChangelogStore::grouped(entries);
    // The three groups are `d`, then the two `b` entries, then `a` and `c`. The count must hold
    // before the groups are indexed.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[1].date, QStringLiteral("2026-01-10"));
    EXPECT_EQ(groups[1].entries.size(), 2);
    // Both entries of this day have the summary `b`, so the order check above cannot tell them
    // apart. The type shows that the one written first in the input is still first.
    EXPECT_EQ(groups[1].entries[0].typeRawValue, QStringLiteral("feature"));
    EXPECT_EQ(groups[2].entries[0].summary, QStringLiteral("a"));
}

TEST(ChangelogStore, TypesAndTextChoice)
{
    // The type name is matched with its case. `Feature` and the empty text are not known names and
    // fall back to improvement instead of being refused.
    const struct
    {
        const char *raw;
        ChangelogEntryType type;
    } types[] = {{"feature", ChangelogEntryType::feature}, {"fix", ChangelogEntryType::fix},
        {"improvement", ChangelogEntryType::improvement}, {"Feature", ChangelogEntryType::improvement},
        {"", ChangelogEntryType::improvement}};
    for (const auto &t : types)
        EXPECT_EQ(ChangelogStore::type(QLatin1String(t.raw)), t.type) << t.raw;

    // Fills the entry by position: date, platforms, type, summary and the optional English text. A
    // reordering of the struct's members has to be followed here.
    const auto make = [](std::optional<QString> en) {
        return ChangelogEntry {
            QStringLiteral("d"), {QStringLiteral("mac")}, QStringLiteral("fix"), QStringLiteral("summary"), en};
    };
    const ChangelogEntry both = make(QStringLiteral("english"));
    // An optional that holds an empty string is not the same as no optional. The English text
    // exists here, so text() returns it, empty, and does not fall back to the summary.
    const ChangelogEntry emptyEn = make(QString());
    const ChangelogEntry summaryOnly = make(std::nullopt);
    EXPECT_EQ(ChangelogStore::text(both, QStringLiteral("en")), QStringLiteral("english"));
    EXPECT_EQ(ChangelogStore::text(emptyEn, QStringLiteral("en")), QString());
    EXPECT_EQ(ChangelogStore::text(summaryOnly, QStringLiteral("en")), QStringLiteral("summary"));
    // Both Chinese codes take the summary even though an English text is present.
    for (const char *code : {"zh-Hans", "zh-Hant"})
        EXPECT_EQ(ChangelogStore::text(both, QLatin1String(code)), QStringLiteral("summary")) << code;
    // Other languages have no notes of their own: the English ones, not the Chinese.
    for (const char *code : {"de", "en-GB", "ja", "ru"}) {
        EXPECT_EQ(ChangelogStore::text(both, QLatin1String(code)), QStringLiteral("english")) << code;
        // With no English text, these languages also end up at the summary, so a note is not left
        // blank.
        EXPECT_EQ(ChangelogStore::text(summaryOnly, QLatin1String(code)), QStringLiteral("summary")) << code;
    }
}

TEST(ChangelogStore, TheShippedNotesLoad)
{
    // Since one broken entry empties the list, this also catches a single malformed note in the
    // default file.
    EXPECT_FALSE(ChangelogStore::loadEntries().isEmpty());
    // A file that cannot be opened gives an empty list, the same result as broken content.
    EXPECT_TRUE(ChangelogStore::loadEntries(QStringLiteral("/nonexistent/Changelog.json")).isEmpty());
}
