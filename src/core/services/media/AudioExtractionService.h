#pragma once

#include <QString>

#include "core/services/media/AudioExportFormat.h"
#include "core/services/files/FileExportService.h"

// Writes the sound of a video into a new file in the export folder ("<name>-audio-<UUID>.m4a"
// or ".wav"), under a temporary name renamed when complete. Keeps no state; callable from any
// thread, several calls at once.
class AudioExtractionService final
{
public:
    explicit AudioExtractionService(FileExportService exporter);

    // Blocks until done and returns the new file's path. Throws ProcessingError:
    // invalidVideoRange for a video without sound, unreadableFile for what does not open or
    // decode as a movie, unableToWrite otherwise; no partial file remains.
    QString extractAudio(const QString &path, AudioExportFormat format) const;

    // "<stem>-audio-<UUID>.<extension>" for the source at `path`, within 255 bytes.
    static QString outputName(const QString &path, AudioExportFormat format);

    const FileExportService &exporter() const { return m_exporter; }

private:
    FileExportService m_exporter;
};
