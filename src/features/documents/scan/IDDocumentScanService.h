#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

#include "core/services/files/FileExportService.h"
#include "features/documents/scan/IDDocumentLayout.h"

// Renders the ID sheet (cards at their rectangles, watermarked) and writes it as a JPEG or a
// one-page A4 PDF into the exporter's folder. Stateless and synchronous; callable off the GUI
// thread. Throws ProcessingError.
class IDDocumentScanService final
{
public:
    static constexpr int sheetPixelWidth = 1654;
    // 1654 × 297 / 210; the bitmap rounds it to 2339 rows, card rectangles use it unrounded.
    static constexpr double sheetUnitHeight = 1654.0 * 297.0 / 210.0;
    static constexpr int sheetPixelHeight = 2339;
    static constexpr double pdfPageWidth = 210.0 / 25.4 * 72.0;
    static constexpr double pdfPageHeight = 297.0 / 25.4 * 72.0;
    static constexpr int jpegQuality = 95;

    explicit IDDocumentScanService(FileExportService exporter);

    // The white sheet with `images[i]` stretched into `rects[i]` (sheet fractions), later cards
    // over earlier ones, each watermarked by a non-blank `watermark`.
    static QImage renderSheet(const QList<QImage> &images, const QList<QRectF> &rects,
        const std::optional<QString> &watermark, const IDWatermarkSettings &settings);

    // The sheet as "id-document-<UUID>.jpg" or "id-document-combined-<UUID>.pdf"; returns its
    // path. noInput for no images or counts that differ, unableToWrite when writing fails.
    QString exportLayout(const QList<QImage> &images, const QList<QRectF> &rects, IDScanOutput output,
        const std::optional<QString> &watermark, const IDWatermarkSettings &settings) const;

private:
    QString outputPath(const QString &stem, const QString &extension) const;

    FileExportService m_exporter;
};
