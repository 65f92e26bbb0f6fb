#pragma once

#include <QImage>
#include <QString>

#include "core/services/files/FileExportService.h"
#include "features/conversion/qrcode/BarcodePalette.h"

// Code 128 barcodes on a white card, optionally with the text printed under the bars, as PNG
// files in the export folder. Callable from any thread.
class BarcodeService final
{
public:
    // The symbol's quiet space and bar height before scaling, and the scale.
    static constexpr int quietSpace = 7;
    static constexpr int barHeight = 32;
    static constexpr int horizontalScale = 8;
    static constexpr int verticalScale = 4;
    // The card's margin around the bars and the strip the printed text takes.
    static constexpr int margin = 24;
    static constexpr int textStrip = 36;

    explicit BarcodeService(FileExportService exporter);

    // Writes "barcode-<UUID>.png" of the trimmed text and returns its path. Throws
    // ProcessingError: noInput for a blank text, invalidQRCodeContent for one outside ASCII,
    // unableToWrite when an image stage fails; a file error as it comes.
    QString generate(const QString &text, bool includeText, BarcodePalette palette) const;

    // The card `generate` writes.
    static QImage render(const QString &text, bool includeText, BarcodePalette palette);

private:
    FileExportService m_exporter;
};
