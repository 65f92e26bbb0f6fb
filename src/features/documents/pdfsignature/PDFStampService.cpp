/*
 * Stamps a text watermark and a signature picture onto a PDF and returns the path of the new file.
 * The source is opened and checked first, then each page is assigned an overlay page according to
 * its displayed size and the marks it gets. Those overlay pages are painted once each into a
 * temporary PDF, and the stamper merges them with the source into the exporter's directory.
 * Failures caught from the PDF layer leave here as `ProcessingError`.
 */
#include "features/documents/pdfsignature/PDFStampService.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfsignature/PDFWatermarkLayout.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/PdfPageStamper.h"

namespace PDFStampService {

namespace {

constexpr double inset = PDFWatermarkLayout::inset;

// What one overlay page draws: the displayed frame's size and which of the two marks.
using OverlayCase = std::tuple<double, double, bool, bool>;

// Draws in page points with the origin at the top left. The fixed positions are left to
// `PDFWatermarkLayout`; only the tiled pattern is laid out here.
void drawWatermark(QPainter &painter, QPaintDevice &device, const PDFStampOptions &options, const QSizeF &frame)
{
    const QString text = options.watermark.trimmed();
    if (text.isEmpty())
        return;
    QColor color = PDFWatermarkColors::color(options.watermarkColor);
    color.setAlphaF(float(std::clamp(options.opacity, 0.0, 1.0)));
    // Every path past this point must restore, or the pen and the tile rotation would carry over
    // to the signature and to later overlay pages.
    painter.save();
    painter.setPen(color);
    if (options.position != PDFWatermarkPosition::tile) {
        PDFWatermarkLayout::make(text, options.relativeFontSize, options.position, frame).draw(painter);
        painter.restore();
        return;
    }
    const double width = frame.width();
    const double height = frame.height();
    // The bold face of the CJK family also carries Latin, so Chinese presets never print as boxes.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setWeight(QFont::Bold);
    // Qt rejects point sizes of zero or below, hence the floor. On a 595 x 842 page the default
    // 0.09 gives 595 * 0.09 = 53.55 points.
    font.setPointSizeF(std::max(0.01, std::min(width, height) * options.relativeFontSize));
    const QFontMetricsF metrics(font, &device);
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    painter.setFont(font);
    const double diagonalSquared = width * width + height * height;
    if (diagonalSquared > 0) {
        // No point of the page is farther than d / 2 from its centre, so a grid from -d to d still
        // covers the corners after rotation. For 595 x 842, d is about 1031.
        const double d = std::sqrt(diagonalSquared);
        // The gap is 60 points, but short text keeps a minimum step: a 50 point wide word advances
        // 140, not 110. The minimum also bounds the number of draws.
        const double stepX = std::max(w + 60, 140.0);
        const double stepY = std::max(h + 60, 90.0);
        painter.translate(width / 2, height / 2);
        // With y pointing down, a negative angle makes the text climb to the right.
        painter.rotate(-36);
        // A drawing point is the top-left corner of the text's box.
        for (double y = -d; y < d; y += stepY) {
            for (double x = -d; x < d; x += stepX)
                painter.drawText(QPointF(x, y + metrics.ascent()), text);
        }
    }
    painter.restore();
}

// Without a placement the signature sits `inset` away from the right and bottom edges; with one,
// the normalized point is the centre of the picture, not its corner.
void drawSignature(QPainter &painter, const QImage &signature, const QSizeF &frame,
    const std::optional<SignatureRelativePlacement> &placement)
{
    if (signature.isNull())
        return;
    const QSizeF image = QSizeF(signature.size()) / signature.devicePixelRatio();
    // The width is capped at 220 points: 0.28 of a 595 point page gives 166.6, while 842 would
    // give 235.8 and is cut to 220. The height follows the picture's aspect ratio.
    const double width = std::min((placement ? placement->relativeWidth : 0.28) * frame.width(), 220.0);
    const double height = image.height() / std::max(image.width(), 1.0) * width;
    const QPointF corner = placement ? QPointF(frame.width() * placement->normalizedX - width / 2,
                               frame.height() * placement->normalizedY - height / 2)
                                     : QPointF(frame.width() - width - inset, frame.height() - height - inset);
    painter.drawImage(QRectF(corner, QSizeF(width, height)), signature);
}

// Rejects a document without pages or one whose changes are not allowed before anything is drawn.
// A required password keeps its own error; any other `PdfError` becomes an invalid PDF.
PdfDocument openSource(const QString &path)
{
    try {
        PdfDocument document = PdfDocument::open(path);
        if (document.pageCount() <= 0)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        PDFService::requireChangesAllowed(
            document, QFileInfo(path).fileName(), QStringLiteral("pdf-stamp.error.modification-forbidden.format"));
        return document;
    } catch (const PdfError &error) {
        if (error.kind() == PdfError::Kind::passwordRequired)
            throw ProcessingError::passwordProtectedPDF();
        throw ProcessingError(ProcessingError::Kind::invalidPDF);
    }
}

} // namespace

QString stamp(const QString &pdfPath, const std::optional<QString> &watermark, const QImage &signature,
    const FileExportService &exporter, const std::optional<PDFStampOptions> &options)
{
    PDFStampOptions chosen = options.value_or(PDFStampOptions {});
    // The separate `watermark` argument counts only when no options are given; otherwise the text
    // in the options wins, even if empty.
    if (!options)
        chosen.watermark = watermark.value_or(QString());
    PdfDocument document = openSource(pdfPath);
    const int pageCount = document.pageCount();

    // One overlay page per distinct frame and marks; pages with neither get none.
    std::map<OverlayCase, int> cases;
    // Keeps the keys in first-seen order, so a key's position here is its page index in the
    // overlay PDF. Iterating the map would give sorted order instead.
    std::vector<OverlayCase> order;
    QList<int> overlayOfPage;
    const bool hasWatermark = !chosen.watermark.trimmed().isEmpty();
    for (int index = 0; index < pageCount; ++index) {
        PdfPageGeometry page;
        try {
            page = document.page(index);
        } catch (const PdfError &) {
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        }
        const bool turned = page.rotation == 90 || page.rotation == 270;
        const QSizeF box = page.mediaBox.size();
        const bool watermarked = hasWatermark && (index == 0 || chosen.repeatsOnEveryPage);
        // A one-page document is both first and last, so it can take both marks. With three equal
        // pages, default options, a text and a signature, `overlayOfPage` becomes 0, 0, 1.
        const bool signed_
            = !signature.isNull() && (chosen.repeatsSignatureOnEveryPage || index == std::max(pageCount - 1, 0));
        if (!watermarked && !signed_) {
            overlayOfPage += -1;
            continue;
        }
        // A quarter turn swaps the sides, so a 595 x 842 page rotated by 90 is drawn on an 842 x
        // 595 frame.
        const OverlayCase key {
            turned ? box.height() : box.width(), turned ? box.width() : box.height(), watermarked, signed_};
        auto found = cases.find(key);
        if (found == cases.end()) {
            found = cases.emplace(key, int(order.size())).first;
            order.push_back(key);
        }
        overlayOfPage += found->second;
    }

    // Must outlive the stamping below, which reads the overlay from it; the directory is removed
    // on return and on a throw.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/orvanta-stamp-XXXXXX"));
    if (!scratch.isValid())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    QString overlayPath;
    if (!order.empty()) {
        overlayPath = scratch.filePath(QStringLiteral("overlay.pdf"));
        QPdfWriter writer(overlayPath);
        // At 72 dpi one device unit is one point, so frame sizes serve directly as painter
        // coordinates.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        for (size_t index = 0; index < order.size(); ++index) {
            const auto &[width, height, watermarked, signed_] = order[index];
            const QSizeF frame(width, height);
            // The size has to be set before the page starts, that is before `begin` for the first
            // and `newPage` for the rest.
            writer.setPageSize(QPageSize(frame, QPageSize::Point, QString(), QPageSize::ExactMatch));
            if (index == 0) {
                if (!painter.begin(&writer))
                    throw ProcessingError(ProcessingError::Kind::unableToWrite);
                painter.setRenderHint(QPainter::Antialiasing);
            } else if (!writer.newPage()) {
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            }
            // Content first, then the watermark, then the signature over it.
            if (watermarked)
                drawWatermark(painter, writer, chosen, frame);
            if (signed_)
                drawSignature(painter, signature, frame, chosen.signaturePlacement);
        }
        // Ending the painter completes the overlay PDF, so it has to happen before the stamper
        // opens it.
        if (!painter.end())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }

    const QString path = QDir(exporter.directoryPath())
                             .filePath(QStringLiteral("signed-watermarked-pdf-") + ScratchSpace::newUUIDString()
                                 + QStringLiteral(".pdf"));
    try {
        PdfOutputFile output(path);
        // With no marks at all the overlay path is empty and every entry is -1, yet an output file
        // is still produced.
        PdfPageStamper::stamp(document, overlayPath, overlayOfPage, output);
        output.commit();
    } catch (const PdfError &error) {
        if (error.kind() == PdfError::Kind::invalidDocument)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return path;
}

} // namespace PDFStampService
