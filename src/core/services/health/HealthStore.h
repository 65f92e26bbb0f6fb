#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

#include "core/models/HealthEntry.h"
#include "core/models/HealthMetric.h"
#include "core/services/health/HealthCSVParser.h"

// The health log: every entry, newest first, mirrored to "health-entries.json" (mode 0600)
// in a folder of its own (mode 0700). A file that cannot be read leaves the store
// read-failed for the life of the process: the file stays untouched and nothing is written.
// Used on the GUI thread.
class HealthStore final : public QObject
{
    Q_OBJECT

public:
    struct MergeCounts
    {
        int added = 0;
        int duplicated = 0;
        bool operator==(const MergeCounts &) const = default;
    };

    struct ImportSummary
    {
        int added = 0;
        int duplicated = 0;
        int skipped = 0;
        // The skipped rows of a comma-separated table, with their reasons.
        QList<HealthCSVParser::SkippedRow> skippedRows = {};
        // JSON that is no health log file, or text that is not UTF-8.
        bool notHealthLog = false;
        bool operator==(const ImportSummary &) const = default;
    };

    static inline const QString readFailedKey = QStringLiteral("bp.error.readFailed");
    static inline const QString writeFailedKey = QStringLiteral("bp.error.writeFailed");

    // No folder: defaultDirectory(). Days of the day window are those of `timeZone`.
    explicit HealthStore(std::optional<QString> directory = std::nullopt,
        const QTimeZone &timeZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    static HealthStore &shared();
    // "VorarOdovizurIri" under the app data folder, else under the temporary folder.
    static QString defaultDirectory();
    // Creates the folder with its parents and keeps it private (0700). Throws FileOperationError.
    static void prepareLocalDirectory(const QString &directory);
    // Whole minutes since 1970, the metric and the displayed value (with a full stop), joined by "|".
    static QString dedupeKey(const HealthEntry &entry);

    const QList<HealthEntry> &entries() const { return m_entries; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    const QString &directory() const { return m_directory; }
    QString fileURL() const;
    QString legacyFileURL() const;
    bool readFailed() const { return m_readFailed; }

    bool add(const HealthEntry &entry);
    bool update(const HealthEntry &entry);
    void deleteEntry(const QUuid &id);
    void removeAll();
    MergeCounts merge(const QList<HealthEntry> &incoming);
    // Entries of `metric` from midnight `days` - 1 days before `now` up to `now`, newest first.
    QList<HealthEntry> entries(HealthMetric metric, int days, const QDateTime &now) const;
    void seedSampleData(const QDateTime &now);
    // Version 2 of the file; while read-failed, the raw bytes on disk (throws FileOperationError
    // when they cannot be read).
    QByteArray exportJSONData() const;

    // The comma-separated table of every entry, oldest first; nothing while read-failed.
    std::optional<QString> exportCSV() const;
    // A JSON export or a comma-separated table; adds the entries that are new.
    ImportSummary importData(const QByteArray &data, const QString &filename);

signals:
    void entriesChanged();
    void lastErrorChanged();

private:
    void load();
    void migrateLegacyIfNeeded();
    void persist();
    // The change-and-write pattern: false when refused, rejected or when writing failed.
    bool changeAndWrite(const std::function<bool(QList<HealthEntry> &)> &change);
    // Appends the candidates whose dedupe key (and external id, when asked) is new, writing once.
    MergeCounts appendNew(const QList<HealthEntry> &candidates, bool checkValidityAndExternalIDs);
    void setEntries(QList<HealthEntry> entries);
    void setLastError(std::optional<QString> key);

    QString m_directory;
    QTimeZone m_timeZone;
    QList<HealthEntry> m_entries;
    std::optional<QString> m_lastError;
    bool m_readFailed = false;
};
