#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "features/documents/pdfsignature/PDFStampOptions.h"

class FileExportService;

// Writes a new PDF whose pages are a source's pages with a text watermark and a signature or
// stamp picture on top, drawn as vector content: nothing of the source is rasterized.
namespace PDFStampService {

// Stamps `pdfPath` into "signed-watermarked-pdf-<UUID>.pdf" in the exporter's folder and
// returns its path. The watermark is the options' text (`watermark` serves only without
// options); a null `signature` draws none. Throws ProcessingError: passwordProtectedPDF for
// a PDF that needs a password, invalidPDF for one that does not open or has no pages,
// invalidOperation saying so (naming the file) for one whose owner forbids changes,
// unableToWrite when writing fails; nothing is left behind then.
QString stamp(const QString &pdfPath, const std::optional<QString> &watermark, const QImage &signature,
    const FileExportService &exporter, const std::optional<PDFStampOptions> &options);

} // namespace PDFStampService
