#pragma once

#include <QString>
#include <QtGlobal>

// Writes ZIP archives with libzip. Every entry is stored without compression.
class ZipWriter final
{
public:
    struct Result
    {
        qint64 fileCount = 0;
        qint64 folderCount = 0;
        qint64 byteCount = 0;
        // Symbolic links and special files (pipes, sockets, devices) left out.
        qint64 skippedCount = 0;
    };

    // Zips the contents of `sourceFolder` into a new archive at `archivePath`:
    // the folder's children are the archive's root entries, folders included
    // (empty ones too). The folder is walked without following any symbolic
    // link: links and special files inside it are skipped, never followed
    // or stored. The archive must not exist yet; it is complete when the call
    // returns, and nothing is left at `archivePath` when it throws ZipError.
    static Result zipFolderContents(const QString &sourceFolder, const QString &archivePath);

    // The longest archive name in UTF-8 bytes: the archive is first written under a hidden
    // temporary name ("." + name + ".XXXXXX") that must fit in 255 bytes too.
    static constexpr qsizetype maximumArchiveNameBytes = 255 - 8;
};
