#pragma once

#include <QImage>
#include <QString>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacement.h"

class QPainter;
class QRect;

// Lays a cut-out over a new background and writes the result as a JPEG of the cut-out's pixel
// size. Holds no state; callable from any thread.
class BackgroundReplacementService final
{
public:
    static constexpr int jpegQuality = 94;

    explicit BackgroundReplacementService(FileExportService exporter);

    // "background-replaced-<UUID>.jpg" in the export folder. Throws ProcessingError: unreadableFile
    // naming the cut-out when it is no image, unableToWrite when the JPEG cannot be written.
    QString compose(const QString &foregroundPath, const BackgroundReplacement &background) const;

    // The cut-out over the background on an opaque canvas of its size.
    static QImage composite(const QImage &foreground, const BackgroundReplacement &background);
    // Fills `rect` with the background; a picture that cannot be read gives white.
    static void draw(const BackgroundReplacement &background, const QRect &rect, QPainter &painter);

private:
    FileExportService m_exporter;
};
