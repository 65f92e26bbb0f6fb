#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What an unpacked folder holds, for the ZIP tool's result screen.
struct ArchiveResultSummary final
{
    int fileCount = 0;
    qint64 totalByteCount = 0;
    // Distinct extensions, upper-cased, in ascending code order.
    QStringList fileTypes;
    // Absolute paths of the regular files, by file name in ascending code order.
    QStringList filePaths;

    // Walks `folderPath` recursively, skipping hidden entries, symbolic links
    // and special files. Throws ProcessingError::unreadableFile when a folder
    // cannot be listed.
    static ArchiveResultSummary extractedFolder(const QString &folderPath);

    bool operator==(const ArchiveResultSummary &) const = default;
};
