#pragma once

#include <QList>
#include <QString>

class PdfDocument;
class PdfOutputFile;

// Draws an overlay over the pages of a document without rasterizing anything: each page is
// copied with its content streams as stored, its annotations flattened into the content (the
// missing appearances generated) and /Annots dropped; the old content is wrapped in q ... Q and
// one page of an overlay PDF follows as a form XObject at the media box's lower-left corner,
// turned with the page's /Rotate so that it reads upright in the displayed frame. The new
// document takes no outline, metadata, form or encryption of the source.
namespace PdfPageStamper {

// `overlayOfPage[i]` is the 0-based page of the overlay drawn over page i of `source`, or -1
// for none; pages naming one overlay page share one form. Writes into `output`'s temporary
// file. Throws PdfError: invalidDocument when the source or the overlay cannot be read,
// writeFailed when writing fails. `source` shows its flattened pages from then on.
void stamp(PdfDocument &source, const QString &overlayPath, const QList<int> &overlayOfPage, PdfOutputFile &output);

} // namespace PdfPageStamper
