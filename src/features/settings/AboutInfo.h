#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The running build's version and build number; either may be unknown.
struct AppVersionInfo
{
    std::optional<QString> shortVersion;
    std::optional<QString> build;
    // This build's own values: the project version and the configured build number.
    static AppVersionInfo current();
};

// Deployment values of the about card, kept as settings.
namespace AboutSettings {
inline const QString feedbackAddressKey = QStringLiteral("app.feedback.address");
inline const QString filingNumberKey = QStringLiteral("app.site.filing-number");
inline const QString tipURLKey = QStringLiteral("app.tip.url");
QString feedbackAddress();
// Empty unless configured.
QString filingNumber();
QString tipURL();
} // namespace AboutSettings

// A pre-filled feedback e-mail handed to the desktop's mail handler.
namespace FeedbackDraft {
// The lines of the body, joined by line feeds; `systemText` is the operating system's name.
QString body(const AppVersionInfo &version, const QString &systemText);
QString subject();
// "mailto:" + address + "?subject=" + encoded subject + "&body=" + encoded body.
QString mailtoText(const QString &address, const QString &subject, const QString &body);
// Hands the draft for `address` to `open` (by default xdg-open, run without a shell); nothing
// happens when the text forms no URL.
void send(const QString &address, const AppVersionInfo &version, const std::function<void(const QString &)> &open);
} // namespace FeedbackDraft

// The update section's progress line while the disk image downloads.
namespace UpdateProgressText {
int percent(double progress);
QString line(const QString &version, double progress, qint64 receivedBytes, qint64 totalBytes);
} // namespace UpdateProgressText

// Release notes of this application, read from a JSON resource.
struct ChangelogEntry
{
    QString date;
    QStringList platforms;
    QString typeRawValue;
    QString summary;
    std::optional<QString> en;
    QString id() const { return date + QLatin1Char('|') + typeRawValue + QLatin1Char('|') + summary; }
};

enum class ChangelogEntryType {
    feature,
    fix,
    improvement,
};

struct ChangelogDayGroup
{
    QString date;
    QList<ChangelogEntry> entries;
};

namespace ChangelogStore {
inline const QString resourcePath = QStringLiteral(":/Changelog.json");
// Entries tagged "mac", newest date text first (stable); empty when any entry breaks the format.
QList<ChangelogEntry> entries(const QByteArray &json);
QList<ChangelogEntry> loadEntries(const QString &path = resourcePath);
ChangelogEntryType type(const QString &rawString);
QString typeKey(ChangelogEntryType type);
// `en` when the language is exactly "en" and the entry has it, else the summary.
QString text(const ChangelogEntry &entry, const QString &languageCode);
QList<ChangelogDayGroup> grouped(const QList<ChangelogEntry> &entries);
} // namespace ChangelogStore
