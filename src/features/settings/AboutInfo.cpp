/*
 * Supplies the values and texts behind the about card and the changelog, as free functions that
 * keep no state between calls. The settings getters read the stored value on each call. In
 * FeedbackDraft, send combines subject and body through mailtoText and passes the result on. In
 * ChangelogStore, loadEntries reads the bytes and entries checks, filters and sorts them; grouped
 * then splits such a list by day, and text, type and typeKey turn single fields into what is
 * shown.
 */
#include "features/settings/AboutInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <cmath>

#include "core/config/AppSite.h"
#include "core/config/BuildInfo.h"
#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"

namespace {

// The fixed texts of the draft are data for the maker, always in simplified Chinese.
QString draftText(const char *key)
{
    // The locale is named outright, so the draft doesn't follow the language the user has chosen.
    return AppLocalization::string(
        QLatin1String(key), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

} // namespace

AppVersionInfo AppVersionInfo::current()
{
    return {BuildInfo::bundleVersion(), BuildInfo::bundleBuild()};
}

namespace AboutSettings {

QString feedbackAddress()
{
    // The second argument is the fallback, built from the site's host, so a change of host carries
    // over to the address unless one is configured.
    return Settings::standard().string(feedbackAddressKey, QStringLiteral("feedback@") + AppSite::siteHost());
}

QString filingNumber()
{
    return Settings::standard().string(filingNumberKey);
}

QString tipURL()
{
    return Settings::standard().string(tipURLKey, AppSite::baseURL().toString());
}

} // namespace AboutSettings

namespace FeedbackDraft {

QString subject()
{
    return draftText("feedback.mail.subject");
}

QString body(const AppVersionInfo &version, const QString &systemText)
{
    const QString unknown = draftText("feedback.mail.unknown");
    // The two empty strings put two line feeds at the start, which leaves the user room to write
    // above the separator. The last line ends after its label, for the user to fill in.
    const QStringList lines {
        QString(),
        QString(),
        draftText("feedback.mail.separator"),
        draftText("feedback.mail.notice"),
        draftText("feedback.mail.version") + version.shortVersion.value_or(unknown) + QStringLiteral(" (")
            + version.build.value_or(unknown) + QLatin1Char(')'),
        draftText("feedback.mail.system") + systemText,
        draftText("feedback.mail.device"),
    };
    return lines.join(QLatin1Char('\n'));
}

QString mailtoText(const QString &address, const QString &subject, const QString &body)
{
    // Letters, digits, "-._~" and the query set's own marks stay as they are.
    const QByteArray kept("!$&'()*+,/:;=?@");
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=")
        + QString::fromLatin1(QUrl::toPercentEncoding(subject, kept)) + QStringLiteral("&body=")
        + QString::fromLatin1(QUrl::toPercentEncoding(body, kept));
}

void send(const QString &address, const AppVersionInfo &version, const std::function<void(const QString &)> &open)
{
    const QString text = mailtoText(address, subject(), body(version, QSysInfo::prettyProductName()));
    if (!QUrl(text, QUrl::StrictMode).isValid())
        return;
    // A caller may pass an empty function; then the text goes to the desktop's handler as a single
    // argument, in a process that lives on if this application quits.
    if (open) {
        open(text);
        return;
    }
    QProcess::startDetached(QStringLiteral("/usr/bin/xdg-open"), {text});
}

} // namespace FeedbackDraft

namespace UpdateProgressText {

int percent(double progress)
{
    // Rounds to the nearest whole number: 0.256 gives 26, and 0.996 already gives 100 before the
    // last bytes are in.
    return static_cast<int>(std::round(progress * 100));
}

QString line(const QString &version, double progress, qint64 receivedBytes, qint64 totalBytes)
{
    // Locale-free: a point before the one decimal, whatever the language.
    constexpr double mebibyte = 1048576.0;
    const QLocale c = QLocale::c();
    // A total of 0 or less counts as unknown and leaves this part out. With 5242880 of 10485760
    // bytes received, the amounts read 5.0 and " / 10.0 MB".
    const QString total = totalBytes > 0
        ? AppLocalization::substitute(QStringLiteral(" / %.1f MB"), {totalBytes / mebibyte}, c)
        : QString();
    return AppLocalization::substitute(AppLocalization::string(QStringLiteral("settings.update.downloading.format")),
        {version, percent(progress), receivedBytes / mebibyte, total}, c);
}

} // namespace UpdateProgressText

namespace ChangelogStore {

// All or nothing: each failed check returns an empty list and drops the entries gathered so far.
// Callers can't tell a malformed text from one with no matching entries.
QList<ChangelogEntry> entries(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return {};
    QList<ChangelogEntry> kept;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return {};
        const QJsonObject object = value.toObject();
        const QJsonValue date = object.value(QLatin1String("date"));
        const QJsonValue platforms = object.value(QLatin1String("platforms"));
        const QJsonValue type = object.value(QLatin1String("type"));
        const QJsonValue summary = object.value(QLatin1String("summary"));
        const QJsonValue en = object.value(QLatin1String("en"));
        if (!date.isString() || !platforms.isArray() || !type.isString() || !summary.isString())
            return {};
        // The English text is optional, so a missing key and an explicit null are both accepted; a
        // number or an object is not.
        if (!en.isUndefined() && !en.isNull() && !en.isString())
            return {};
        ChangelogEntry entry {date.toString(), {}, type.toString(), summary.toString(), std::nullopt};
        for (const QJsonValue &platform : platforms.toArray()) {
            if (!platform.isString())
                return {};
            entry.platforms.append(platform.toString());
        }
        if (en.isString())
            entry.en = en.toString();
        // Filtering comes after the checks, so a malformed entry for another platform empties the
        // list too.
        if (entry.platforms.contains(QLatin1String("mac")))
            kept.append(entry);
    }
    // Dates are compared as text, so they need a fixed width with the year first: "09" sorts below
    // "10", but "9" would sort above it. Entries of the same date keep their order from the file.
    std::stable_sort(
        kept.begin(), kept.end(), [](const ChangelogEntry &a, const ChangelogEntry &b) { return a.date > b.date; });
    return kept;
}

QList<ChangelogEntry> loadEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return entries(file.readAll());
}

ChangelogEntryType type(const QString &rawString)
{
    if (rawString == QLatin1String("feature"))
        return ChangelogEntryType::feature;
    if (rawString == QLatin1String("fix"))
        return ChangelogEntryType::fix;
    // Any other word, including one in different letter case, counts as an improvement, so a new
    // type in the data doesn't make the entry fail.
    return ChangelogEntryType::improvement;
}

QString typeKey(ChangelogEntryType type)
{
    switch (type) {
    case ChangelogEntryType::feature:
        return QStringLiteral("changelog.type.feature");
    case ChangelogEntryType::fix:
        return QStringLiteral("changelog.type.fix");
    case ChangelogEntryType::improvement:
        break;
    }
    return QStringLiteral("changelog.type.improvement");
}

// Codes such as "zh-Hans" get the summary; "en" and "fr" alike get the English text. An entry
// without English falls back to the summary, while an empty English string counts as present and
// is returned.
QString text(const ChangelogEntry &entry, const QString &languageCode)
{
    // The notes are written in Chinese and English: every language but Chinese reads the English.
    if (!languageCode.startsWith(QLatin1String("zh")) && entry.en)
        return *entry.en;
    return entry.summary;
}

QList<ChangelogDayGroup> grouped(const QList<ChangelogEntry> &entries)
{
    QList<ChangelogDayGroup> groups;
    // Maps a date to its position in groups. Positions stay valid when append moves the list's
    // storage, which pointers to the groups would not.
    QHash<QString, qsizetype> index;
    for (const ChangelogEntry &entry : entries) {
        auto found = index.constFind(entry.date);
        if (found == index.constEnd()) {
            // The size before the append is the position the new group will get. Groups keep the
            // order in which dates first appear, and equal dates needn't be neighbours: A, B, A
            // gives A with two entries, then B with one.
            found = index.insert(entry.date, groups.size());
            groups.append({entry.date, {}});
        }
        groups[*found].entries.append(entry);
    }
    return groups;
}

} // namespace ChangelogStore
