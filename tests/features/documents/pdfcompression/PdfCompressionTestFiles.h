#pragma once

#include <QString>
#include <QStringList>

// Input PDFs for the PDF compression tests, written by the tests themselves.
namespace PdfCompressionTestFiles {

// `pages` A4 pages, each a noisy photo stored as a high-quality JPEG: redrawing shrinks it.
QString writePhotoPdf(const QString &path, int pages);
// `pages` small grey pages with no images: a redrawn copy is larger than the input.
QString writePlainPdf(const QString &path, int pages);
// The files in the live export folder.
QStringList liveEntries();

} // namespace PdfCompressionTestFiles
