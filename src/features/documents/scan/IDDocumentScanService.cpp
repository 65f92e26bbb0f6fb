/*
 * Draws the placed card images onto one bitmap, encodes it as JPEG in memory, and either stores
 * those bytes as an image file or embeds the same bytes as the single page of a PDF. exportLayout
 * checks the input, calls renderSheet and then takes a fresh path from outputPath, so both formats
 * carry the same compressed picture. Write failures caught on the way leave as ProcessingError.
 */
#include "features/documents/scan/IDDocumentScanService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"

IDDocumentScanService::IDDocumentScanService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QImage IDDocumentScanService::renderSheet(const QList<QImage> &images, const QList<QRectF> &rects,
    const std::optional<QString> &watermark, const IDWatermarkSettings &settings)
{
    QImage sheet(sheetPixelWidth, sheetPixelHeight, QImage::Format_RGB32);
    // A QImage made from a size holds uninitialised pixels, so the fill has to come before any
    // drawing.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QString text = IDWatermark::trimmed(watermark);
    for (int i = 0; i < images.size() && i < rects.size(); ++i) {
        const QRectF &r = rects.at(i);
        // Vertical fractions scale by the unrounded height: y = 0.5 lands at about 1169.6, half of
        // 2339.23.
        const QRectF card(r.x() * sheetPixelWidth, r.y() * sheetUnitHeight, r.width() * sheetPixelWidth,
            r.height() * sheetUnitHeight);
        painter.drawImage(card, images.at(i));
        IDWatermark::draw(painter, card, text, settings);
    }
    // Painting ends here so that no painter is still active on the image when it is returned.
    painter.end();
    return sheet;
}

QString IDDocumentScanService::outputPath(const QString &stem, const QString &extension) const
{
    QString name = stem;
    // A slash left in the stem would be read as a folder separator by filePath.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(m_exporter.directoryPath())
        .filePath(name + QLatin1Char('-') + ScratchSpace::newUUIDString() + QLatin1Char('.') + extension);
}

QString IDDocumentScanService::exportLayout(const QList<QImage> &images, const QList<QRectF> &rects,
    IDScanOutput output, const std::optional<QString> &watermark, const IDWatermarkSettings &settings) const
{
    if (images.isEmpty() || images.size() != rects.size())
        throw ProcessingError(ProcessingError::Kind::noInput);
    const QImage sheet = renderSheet(images, rects, watermark, settings);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(jpegQuality);
        // A failed write may leave partial bytes behind; clearing them lets the emptiness check
        // after the block catch encoder failures too.
        if (!writer.write(sheet))
            jpeg.clear();
    }
    if (jpeg.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    if (output == IDScanOutput::image) {
        const QString path = outputPath(QStringLiteral("id-document"), QStringLiteral("jpg"));
        try {
            OutputFile::create(path, jpeg);
        } catch (const FileOperationError &) {
            throw ProcessingError::from(
                std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
        }
        return path;
    }
    const QString path = outputPath(QStringLiteral("id-document-combined"), QStringLiteral("pdf"));
    try {
        PdfImageComposer composer;
        const QSizeF page(pdfPageWidth, pdfPageHeight);
        // The picture covers the whole page, about 595.28 by 841.89 points.
        composer.addJpegPage(page, jpeg, QRectF(QPointF(0, 0), page));
        composer.write(path);
    } catch (const PdfError &) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return path;
}
