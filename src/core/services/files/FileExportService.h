#pragma once

#include <QString>

// The folder a tool writes its new files into. Creating one creates the folder.
class FileExportService final
{
public:
    // Throws ProcessingError(unableToWrite) when the folder cannot be created.
    explicit FileExportService(const QString &directoryPath);

    // "Processed Files" under the application's data folder.
    static FileExportService live();
    // A new scratch folder "OrvantaTests-<UUID>" under the per-user scratch root.
    static FileExportService makeTemporary();
    // Like makeTemporary, but never throws: falls back to a new folder of its
    // own under the application's cache folder.
    static FileExportService temporary();

    static QString liveDirectoryPath();

    const QString &directoryPath() const { return m_directoryPath; }

    bool operator==(const FileExportService &) const = default;

private:
    struct Unchecked
    {
    };
    FileExportService(const QString &directoryPath, Unchecked);

    QString m_directoryPath;
};
