#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

#include "core/services/processing/ProcessingError.h"

class PdfPageRenderer;

// One working copy of a picked PDF: kept under the picked file's name in a screen's scratch
// folder, with its page count read once when copied (-1: it does not open, for the reason
// `openError` gives).
struct PDFWorkingCopy
{
    QString path;
    QString name;
    int pageCount = -1;
    std::optional<ProcessingError> openError;
};

// The working copies of the PDF screens and the drawing of their pages.
namespace PDFWorkingCopies {

// Copies `path` into a folder of its own under `folder`, keeping the file's name, and reads
// its page count, or why it does not open. Nothing when it is not a file or the copy fails.
// Any thread.
std::optional<PDFWorkingCopy> copyIn(const QString &path, const QString &folder);

// Removes a working copy with the folder of its own, never following a link; quietly, as a
// scratch folder's clean-up.
void discard(const PDFWorkingCopy &copy);

// Page `index` drawn to fit `points` at `ratio` pixels per point; null when it does not draw,
// and then `tooLarge` (when given) says whether it broke the renderer's bounds.
QImage renderFitted(const PdfPageRenderer &renderer, int index, QSizeF points, double ratio, bool *tooLarge = nullptr);

} // namespace PDFWorkingCopies
