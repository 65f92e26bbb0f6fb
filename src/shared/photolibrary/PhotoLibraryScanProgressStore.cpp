/*
 * Stores scan progress and results as files in one folder and decides where a scan goes on.
 * progress() reads the stored record, compares its total with the present one, and then answers it
 * as it is, adjusts it or removes it in favour of a fresh start. adopt() ties the folder to one
 * library, so it has to run before progress() for records of another library not to be continued.
 */
#include "shared/photolibrary/PhotoLibraryScanProgressStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

PhotoLibraryScanProgress freshProgress(qint64 total)
{
    // The set is empty but present, so that once saved and started this record is not taken for
    // one that lacks it.
    return {total, 0, false, QSet<QString>(), false};
}

} // namespace

PhotoLibraryScanProgressStore::PhotoLibraryScanProgressStore(QString folder)
    : m_folder(std::move(folder))
{ }

QString PhotoLibraryScanProgressStore::standardFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Photo Library Scans"));
}

QString PhotoLibraryScanProgressStore::progressName(PhotoLibraryScanTask task) const
{
    return keyPrefix + PhotoLibraryScanTasks::rawValue(task);
}

QString PhotoLibraryScanProgressStore::resultName(PhotoLibraryScanTask task) const
{
    return progressName(task) + QStringLiteral(".result");
}

QString PhotoLibraryScanProgressStore::libraryName() const
{
    return keyPrefix + QStringLiteral("library");
}

PhotoLibraryScanProgress PhotoLibraryScanProgressStore::progress(
    PhotoLibraryScanTask task, qint64 totalCount, bool includingNewItems) const
{
    const qint64 total = std::max<qint64>(0, totalCount);
    const std::optional<QByteArray> bytes = read(progressName(task));
    if (!bytes)
        return freshProgress(total);
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    const std::optional<PhotoLibraryScanProgress> stored
        = document.isObject() ? PhotoLibraryScanProgress::fromJson(document.object()) : std::nullopt;
    if (!stored)
        return freshProgress(total);

    const bool startedBefore = stored->countsAsStarted();
    // A scan from before unreadable assets were recorded, the library shrank, or it grew and
    // the caller wants the new items: start over.
    const bool outdated = (stored->totalCount > 0 && !stored->unreadable && startedBefore)
        || totalCount < stored->totalCount || (includingNewItems && totalCount != stored->totalCount);
    // With 100 stored, 90 items now start over in either mode, and 120 only with
    // includingNewItems. An unreadable record, by contrast, is left on disk above.
    if (outdated) {
        reset(task);
        return freshProgress(total);
    }
    // A scan that reached its end keeps its own total: 100 of 100 stays so with 120 items now,
    // since 100 of 120 would read as unfinished.
    if (!includingNewItems && startedBefore && stored->processedCount >= stored->totalCount)
        return *stored;
    // An unfinished 40 of 100 goes on as 40 of 120. The clamp keeps a stored count outside 0 to
    // total from becoming a start position.
    return {total, std::clamp<qint64>(stored->processedCount, 0, total),
        stored->started.value_or(false) || stored->processedCount > 0, stored->unreadable, stored->failed};
}

void PhotoLibraryScanProgressStore::save(const PhotoLibraryScanProgress &progress, PhotoLibraryScanTask task) const
{
    write(progressName(task), QJsonDocument(progress.toJson()).toJson(QJsonDocument::Compact));
}

void PhotoLibraryScanProgressStore::reset(PhotoLibraryScanTask task) const
{
    // Progress goes first: a stop between the two lines leaves a result without progress, which
    // starts over, and not a progress that continues without its earlier finds.
    remove(progressName(task));
    remove(resultName(task));
}

void PhotoLibraryScanProgressStore::adopt(const QString &libraryRoot) const
{
    // Cleaning the path makes spellings such as "/photos/" and "/photos" equal, so they do not
    // discard the saved scans.
    const QByteArray root = QDir::cleanPath(libraryRoot).toUtf8();
    const std::optional<QByteArray> recorded = read(libraryName());
    if (recorded == root)
        return;
    if (recorded) {
        for (const PhotoLibraryScanTask task : PhotoLibraryScanTasks::allCases)
            reset(task);
    }
    // Written after the resets: if they are interrupted, the old root is still recorded and the
    // next call repeats them.
    write(libraryName(), root);
}

std::optional<QByteArray> PhotoLibraryScanProgressStore::read(const QString &name) const
{
    QFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void PhotoLibraryScanProgressStore::write(const QString &name, const QByteArray &bytes) const
{
    if (!QDir().mkpath(m_folder))
        return;
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(bytes) != bytes.size()) {
        // After a short write the temporary file is dropped and the previous content stays in
        // place.
        file.cancelWriting();
        return;
    }
    file.commit();
}

void PhotoLibraryScanProgressStore::remove(const QString &name) const
{
    QFile::remove(QDir(m_folder).filePath(name));
}
