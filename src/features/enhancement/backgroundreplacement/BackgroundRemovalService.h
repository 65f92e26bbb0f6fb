#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "core/services/files/FileExportService.h"

// Cuts the subjects of a photo out of their background: a PNG of the upright photo's full size in
// which everything but the subjects is transparent. Holds no state; callable from any thread.
class BackgroundRemovalService final
{
public:
    explicit BackgroundRemovalService(FileExportService exporter);

    // "background-removed-<UUID>.png" in the export folder (written under a hidden name, then
    // renamed). Throws ProcessingError: unreadableFile naming the input, foregroundExtractionFailed
    // when no subject stands out, unableToWrite when the PNG cannot be written.
    QString removeBackground(const QString &path) const;

    // The upright image with alpha = subject mask x its own alpha (straight, not premultiplied).
    // Throws ProcessingError(foregroundExtractionFailed) when no subject stands out.
    static QImage extractForeground(const QImage &image);

private:
    FileExportService m_exporter;
};
