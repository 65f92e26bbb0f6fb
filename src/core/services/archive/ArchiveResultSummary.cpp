/*
 * Sums up what lies under an unpacked folder. A recursive walk adds its files to one shared
 * summary and gathers their extensions in a set; both lists are then sorted, so the result does
 * not depend on the order in which the file system lists entries.
 */
#include "core/services/archive/ArchiveResultSummary.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/services/processing/ProcessingError.h"

namespace {

void walk(const QString &folderPath, ArchiveResultSummary &summary, QSet<QString> &types)
{
    const QFileInfo folder(folderPath);
    // To entryInfoList a folder that cannot be listed looks the same as an empty one, so it is
    // refused here; otherwise the counts would silently come out too low.
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable())
        throw ProcessingError::unreadableFile(folderPath);
    // Without QDir::Hidden and QDir::System: no hidden entries, pipes, sockets or devices.
    const QFileInfoList entries
        = QDir(folderPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isFile()) {
            ++summary.fileCount;
            summary.totalByteCount += entry.size();
            // The last suffix alone counts: "a.tar.gz" adds "GZ", and a name without a dot adds
            // nothing.
            if (const QString type = entry.suffix().toUpper(); !type.isEmpty())
                types.insert(type);
            summary.filePaths.append(entry.absoluteFilePath());
        } else if (entry.isDir()) {
            walk(entry.absoluteFilePath(), summary, types);
        }
    }
}

} // namespace

ArchiveResultSummary ArchiveResultSummary::extractedFolder(const QString &folderPath)
{
    ArchiveResultSummary summary;
    QSet<QString> types;
    walk(folderPath, summary, types);
    summary.fileTypes = QStringList(types.cbegin(), types.cend());
    std::sort(summary.fileTypes.begin(), summary.fileTypes.end());
    const auto fileName
        = [](const QString &path) { return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1); };
    // The full path decides between equal names: "/x/b/1.txt" comes before "/x/a/2.txt" but after
    // "/x/a/1.txt".
    std::sort(summary.filePaths.begin(), summary.filePaths.end(), [&](const QString &a, const QString &b) {
        const QStringView nameA = fileName(a);
        const QStringView nameB = fileName(b);
        return nameA != nameB ? nameA < nameB : a < b;
    });
    return summary;
}
