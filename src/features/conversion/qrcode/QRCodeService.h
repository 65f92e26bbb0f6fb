#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/conversion/qrcode/QRCodePalette.h"

// The code tool's QR engine: PNG files of QR codes in the export folder, and the texts of the
// codes in an image. Callable from any thread.
class QRCodeService final
{
public:
    static constexpr int moduleScale = 16;
    // The quiet zone, in modules.
    static constexpr int quietZone = 1;
    // The logo square's side, as a fraction of the code's shorter side, and the white margin
    // around it, as a fraction of that side.
    static constexpr double logoFraction = 0.22;
    static constexpr double logoMarginFraction = 0.12;

    explicit QRCodeService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // Writes "qrcode-<UUID>.png" and returns its path. The untrimmed text is encoded; level H
    // with a logo, M without. Throws ProcessingError: noInput for a blank text, unableToWrite
    // when the code cannot be made (too long) or encoded; a file error as it comes.
    QString generate(const QString &text, QRCodePalette palette, const std::optional<QImage> &logo) const;

    // The image `generate` writes.
    static QImage render(const QString &text, QRCodePalette palette, const std::optional<QImage> &logo);

    // The two reads behind `decode`: the shared barcode reader, and OpenCV's QR detector.
    struct DecodePasses
    {
        std::function<std::vector<QString>(const QImage &)> first;
        std::function<std::vector<QString>(const QImage &)> fallback;
    };
    static DecodePasses defaultPasses();

    // The texts of every code found, in the reader's order, duplicates kept; the second pass
    // runs only when the first finds no text. Never throws.
    static std::vector<QString> decode(const QImage &image, const DecodePasses &passes = defaultPasses());

private:
    FileExportService m_exporter;
};
