#pragma once

#include <QString>
#include <QStringList>

#include "core/services/files/FileExportService.h"

// Packs files into one ZIP archive, and unpacks a ZIP archive into a new
// folder, both inside the exporter's folder.
class ArchiveService final
{
public:
    explicit ArchiveService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // Stores `paths` (files or folders, in order) at the root of a new archive
    // "<named, sanitized>-<UUID>.zip" in the exporter's folder and returns its
    // path. Names that clash without regard to case get " (1)", " (2)"...
    // before their extension. The items are first staged in a folder
    // "archive-input-<UUID>" (each file hard-linked there when it lies on the
    // same file system, else copied), which is removed however the call ends.
    // A symbolic link given directly is followed (the user chose it); links
    // inside a given folder are skipped, as are pipes, sockets and devices.
    // Every entry is stored without compression.
    // Throws ProcessingError::noInput for an empty list, ProcessingError for
    // a staging folder or copy failure, ArchiveError when writing fails.
    QString zip(const QStringList &paths, const QString &named) const;

    // Unpacks the archive into a new folder "extracted-<UUID>" in the
    // exporter's folder and returns its path. Each entry's CRC-32 is checked
    // and unsafe entries are refused (see ZipReader::extractTo). On failure
    // the folder and everything written into it are removed and the error is
    // thrown: ProcessingError when the folder cannot be created, else ArchiveError.
    QString extract(const QString &zipPath) const;

    bool operator==(const ArchiveService &) const = default;

    // Copies a file, or a folder with everything in it, to the new path `destination`; inside
    // folders, symbolic links and special files are left out. Throws ProcessingError.
    static void copyItem(const QString &source, const QString &destination);

private:
    // Each of / \ ? % * | " < > : becomes "-", then white space is trimmed.
    static QString sanitizeFileName(const QString &name);

    FileExportService m_exporter;
};
