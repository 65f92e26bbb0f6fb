#include "core/services/health/HealthStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

#include "core/localization/AppLocalization.h"
#include "core/models/BloodPressureReading.h"
#include "core/models/HealthJson.h"
#include "core/services/health/HealthCSVParser.h"
#include "core/services/health/HealthCSVWriter.h"
#include "core/services/health/HealthValidator.h"
#include "platform/files/FileOperationError.h"

namespace {

const QString folderName = QStringLiteral("VorarOdovizurIri");

void sortNewestFirst(QList<HealthEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
        [](const HealthEntry &a, const HealthEntry &b) { return a.measuredAt > b.measuredAt; });
}

QByteArray encodeFile(const QList<HealthEntry> &entries, int version)
{
    QJsonArray array;
    for (const HealthEntry &entry : entries)
        array.append(entry.toJson());
    return HealthJson::write(QJsonObject {{QStringLiteral("version"), version}, {QStringLiteral("entries"), array}});
}

// A file object of "version" (an integer, not looked at) and the list under `key`, each item
// read by `read`. Throws HealthJsonError.
template <typename Item>
QList<Item> decodeList(const QByteArray &bytes, const QString &key, Item (*read)(const QJsonValue &, const QString &))
{
    using namespace HealthJson;
    const QString root = QStringLiteral("$");
    const QJsonObject file = object(parse(bytes), root);
    integer(required(file, QStringLiteral("version"), root), root + QStringLiteral(".version"));
    const QString listPath = root + u'.' + key;
    const QJsonArray items = array(required(file, key, root), listPath);
    QList<Item> list;
    for (qsizetype i = 0; i < items.size(); ++i)
        list.append(read(items.at(i), listPath + QStringLiteral("[%1]").arg(i)));
    return list;
}

// A HealthFile: the entries.
QList<HealthEntry> decodeFile(const QByteArray &bytes)
{
    return decodeList(bytes, QStringLiteral("entries"), &HealthEntry::fromJson);
}

// The legacy file: the blood-pressure rows.
QList<BloodPressureReading> decodeLegacyFile(const QByteArray &bytes)
{
    return decodeList(bytes, QStringLiteral("readings"), &BloodPressureReading::fromJson);
}

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The entry at whole seconds, as the file keeps it.
QDateTime wholeSeconds(const QDateTime &dateTime)
{
    return QDateTime::fromSecsSinceEpoch(dateTime.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

HealthStore::HealthStore(std::optional<QString> directory, const QTimeZone &timeZone, QObject *parent)
    : QObject(parent)
    , m_directory(directory ? *directory : defaultDirectory())
    , m_timeZone(timeZone)
{
    load();
}

HealthStore &HealthStore::shared()
{
    static HealthStore store;
    return store;
}

QString HealthStore::defaultDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(folderName);
}

void HealthStore::prepareLocalDirectory(const QString &directory)
{
    if (!QDir().mkpath(directory) || !QFileInfo(directory).isDir())
        throw FileOperationError(directory, EEXIST, QStringLiteral("cannot create the folder"));
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString HealthStore::dedupeKey(const HealthEntry &entry)
{
    // In the C locale, so a change of the system's decimal separator changes no key.
    return QString::number(entry.measuredAt.toSecsSinceEpoch() / 60) + u'|' + HealthMetrics.rawValue(entry.metric)
        + u'|' + HealthEntry::primaryValueText(entry.payload, QStringLiteral("."));
}

QString HealthStore::fileURL() const
{
    return QDir(m_directory).filePath(QStringLiteral("health-entries.json"));
}

QString HealthStore::legacyFileURL() const
{
    return QDir(m_directory).filePath(QStringLiteral("readings.json"));
}

void HealthStore::setEntries(QList<HealthEntry> entries)
{
    m_entries = std::move(entries);
    emit entriesChanged();
}

void HealthStore::setLastError(std::optional<QString> key)
{
    if (m_lastError == key)
        return;
    m_lastError = std::move(key);
    emit lastErrorChanged();
}

void HealthStore::load()
{
    const auto fail = [this] {
        setEntries({});
        m_readFailed = true;
        setLastError(readFailedKey);
    };
    try {
        prepareLocalDirectory(m_directory);
    } catch (const FileOperationError &) {
        fail();
        return;
    }
    migrateLegacyIfNeeded();
    if (!QFileInfo::exists(fileURL()))
        return;
    const std::optional<QByteArray> bytes = readAll(fileURL());
    if (!bytes) {
        fail();
        return;
    }
    try {
        QList<HealthEntry> entries = decodeFile(*bytes);
        sortNewestFirst(entries);
        setEntries(std::move(entries));
        m_readFailed = false;
        setLastError(std::nullopt);
    } catch (const HealthJsonError &) {
        fail();
    }
}

void HealthStore::migrateLegacyIfNeeded()
{
    if (QFileInfo::exists(fileURL()))
        return;
    const std::optional<QByteArray> bytes = readAll(legacyFileURL());
    if (!bytes)
        return;
    QList<BloodPressureReading> rows;
    try {
        rows = decodeLegacyFile(*bytes);
    } catch (const HealthJsonError &) {
        return;
    }
    QList<HealthEntry> entries;
    for (const BloodPressureReading &row : rows) {
        const HealthPayload payload {
            HealthPayload::BloodPressure {row.systolic, row.diastolic, row.pulse, row.session}};
        if (HealthValidator::issue(payload))
            continue;
        entries.append(HealthEntry {row.id, HealthMetric::bloodPressure, row.measuredAt, payload, row.note, row.source,
            row.createdAt, std::nullopt});
    }
    if (entries.isEmpty())
        return;
    sortNewestFirst(entries);
    setEntries(std::move(entries));
    persist();
    if (m_lastError) {
        m_readFailed = true;
        setEntries({});
        return;
    }
    const QString migrated = legacyFileURL() + QStringLiteral(".migrated");
    QFile::remove(migrated);
    QFile::rename(legacyFileURL(), migrated);
}

void HealthStore::persist()
{
    if (m_readFailed) {
        setLastError(readFailedKey);
        return;
    }
    QList<HealthEntry> sorted = m_entries;
    sortNewestFirst(sorted);
    const QByteArray bytes = encodeFile(sorted, 1);
    try {
        prepareLocalDirectory(m_directory);
    } catch (const FileOperationError &) {
        setLastError(writeFailedKey);
        return;
    }
    QSaveFile file(fileURL());
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size()
        && file.commit();
    setLastError(written ? std::nullopt : std::optional<QString>(writeFailedKey));
}

bool HealthStore::changeAndWrite(const std::function<bool(QList<HealthEntry> &)> &change)
{
    if (m_readFailed)
        return false;
    const QList<HealthEntry> before = m_entries;
    QList<HealthEntry> changed = m_entries;
    if (!change(changed))
        return false;
    sortNewestFirst(changed);
    setEntries(std::move(changed));
    persist();
    if (m_lastError) {
        setEntries(before);
        return false;
    }
    return true;
}

bool HealthStore::add(const HealthEntry &entry)
{
    return changeAndWrite([&entry](QList<HealthEntry> &entries) {
        if (HealthValidator::issue(entry.payload))
            return false;
        entries.append(entry);
        return true;
    });
}

bool HealthStore::update(const HealthEntry &entry)
{
    return changeAndWrite([&entry](QList<HealthEntry> &entries) {
        if (HealthValidator::issue(entry.payload))
            return false;
        const auto found = std::find_if(
            entries.begin(), entries.end(), [&entry](const HealthEntry &old) { return old.id == entry.id; });
        if (found == entries.end())
            return false;
        *found = entry;
        return true;
    });
}

void HealthStore::deleteEntry(const QUuid &id)
{
    changeAndWrite([&id](QList<HealthEntry> &entries) {
        entries.removeIf([&id](const HealthEntry &entry) { return entry.id == id; });
        return true;
    });
}

void HealthStore::removeAll()
{
    changeAndWrite([](QList<HealthEntry> &entries) {
        entries.clear();
        return true;
    });
}

HealthStore::MergeCounts HealthStore::appendNew(const QList<HealthEntry> &candidates, bool checkValidityAndExternalIDs)
{
    const QList<HealthEntry> before = m_entries;
    QSet<QString> externalIDs;
    QSet<QString> keys;
    for (const HealthEntry &entry : std::as_const(m_entries)) {
        if (entry.externalID)
            externalIDs.insert(*entry.externalID);
        keys.insert(dedupeKey(entry));
    }
    MergeCounts counts;
    QList<HealthEntry> changed = m_entries;
    for (const HealthEntry &entry : candidates) {
        if (checkValidityAndExternalIDs) {
            if (HealthValidator::issue(entry.payload))
                continue;
            if (entry.externalID) {
                if (externalIDs.contains(*entry.externalID)) {
                    ++counts.duplicated;
                    continue;
                }
                externalIDs.insert(*entry.externalID);
            }
        }
        const QString key = dedupeKey(entry);
        if (keys.contains(key)) {
            ++counts.duplicated;
            continue;
        }
        keys.insert(key);
        changed.append(entry);
        ++counts.added;
    }
    if (counts.added > 0) {
        sortNewestFirst(changed);
        setEntries(std::move(changed));
        persist();
    }
    if (m_lastError) {
        setEntries(before);
        return {0, counts.duplicated};
    }
    return counts;
}

HealthStore::MergeCounts HealthStore::merge(const QList<HealthEntry> &incoming)
{
    if (m_readFailed)
        return {};
    return appendNew(incoming, true);
}

QList<HealthEntry> HealthStore::entries(HealthMetric metric, int days, const QDateTime &now) const
{
    if (days < 1)
        return {};
    const QDateTime startOfToday(now.toTimeZone(m_timeZone).date(), QTime(0, 0), m_timeZone);
    const QDateTime lower = startOfToday.addDays(1 - days);
    if (!lower.isValid())
        return {};
    QList<HealthEntry> found;
    for (const HealthEntry &entry : m_entries)
        if (entry.metric == metric && entry.measuredAt >= lower && entry.measuredAt <= now)
            found.append(entry);
    return found;
}

void HealthStore::seedSampleData(const QDateTime &now)
{
    if (m_readFailed || !m_entries.isEmpty())
        return;
    using BP = HealthPayload::BloodPressure;
    using Glucose = HealthPayload::BloodGlucose;
    using Weight = HealthPayload::Weight;
    struct Sample
    {
        int dayOffset;
        int hour;
        int minute;
        HealthPayload payload;
        bool withNote;
    };
    const QList<Sample> samples {
        {0, 7, 20, {BP {128, 82, 72, BPSession::morning}}, true},
        {0, 21, 40, {BP {122, 79, 68, BPSession::evening}}, false},
        {-1, 7, 5, {BP {134, 86, 75, BPSession::morning}}, false},
        {0, 6, 50, {Glucose {5.6, GlucoseUnit::mmolL, GlucoseTiming::fasting}}, false},
        {0, 20, 10, {Glucose {8.4, GlucoseUnit::mmolL, GlucoseTiming::afterMeal}}, false},
        {-2, 7, 0, {Weight {68.4}}, false},
        {0, 7, 2, {Weight {68.9}}, false},
    };
    const QDateTime createdAt = wholeSeconds(QDateTime::currentDateTimeUtc());
    const QDateTime localNow = now.toTimeZone(m_timeZone);
    QList<HealthEntry> entries;
    for (const Sample &sample : samples) {
        const QDate day = localNow.date().addDays(sample.dayOffset);
        const QDateTime time(day, QTime(sample.hour, sample.minute), m_timeZone);
        std::optional<QString> note;
        if (sample.withNote)
            note = AppLocalization::string(QStringLiteral("health.sample.note"));
        entries.append(HealthEntry {QUuid::createUuid(), sample.payload.metric(), time, sample.payload, note,
            BPSource::manual, createdAt, std::nullopt});
    }
    sortNewestFirst(entries);
    setEntries(std::move(entries));
    persist();
    if (m_lastError)
        setEntries({});
}

QByteArray HealthStore::exportJSONData() const
{
    if (!m_readFailed)
        return encodeFile(m_entries, 2);
    const QString path = QFileInfo::exists(fileURL()) ? fileURL() : legacyFileURL();
    const std::optional<QByteArray> bytes = readAll(path);
    if (!bytes)
        throw FileOperationError(path, EIO, QStringLiteral("cannot read the file"));
    return *bytes;
}

std::optional<QString> HealthStore::exportCSV() const
{
    // A header alone would look like a backup of an empty log; the JSON export keeps the data.
    if (m_readFailed)
        return std::nullopt;
    return HealthCSVWriter::table(m_entries);
}

HealthStore::ImportSummary HealthStore::importData(const QByteArray &data, const QString &filename)
{
    if (m_readFailed)
        return {};
    QList<HealthEntry> candidates;
    int skipped = 0;
    QList<HealthCSVParser::SkippedRow> skippedRows;
    const bool json = filename.toLower().endsWith(QStringLiteral(".json"))
        || (!data.isEmpty() && (data.front() == '{' || data.front() == '['));
    if (json) {
        QList<HealthEntry> decoded;
        try {
            decoded = decodeFile(data);
        } catch (const HealthJsonError &) {
            return {.notHealthLog = true};
        }
        for (const HealthEntry &entry : std::as_const(decoded))
            if (!HealthValidator::issue(entry.payload))
                candidates.append(entry);
        skipped = int(decoded.size() - candidates.size());
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(data);
        if (decoder.hasError())
            return {.notHealthLog = true};
        HealthCSVParser::Parsed parsed = HealthCSVParser::parse(text, m_timeZone);
        // A table that names no health column and gives no reading is something else.
        if (!parsed.header && parsed.entries.isEmpty())
            return {.notHealthLog = true};
        candidates = std::move(parsed.entries);
        skipped = parsed.skipped;
        skippedRows = std::move(parsed.skippedRows);
    }
    const MergeCounts counts = appendNew(candidates, false);
    return {counts.added, counts.duplicated, skipped, skippedRows};
}

#include "moc_HealthStore.cpp"
