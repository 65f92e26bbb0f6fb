#pragma once

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "shared/scanner/ScannedDocumentPage.h"

// Turns picked or dropped files into scan pages: every page of a PDF as rendered, every image
// upright, reduced, its document outline found and straightened. Blocking; runs off the GUI
// thread.
namespace ScanImportLoader {

inline constexpr double maximumImageDimension = 2400;
inline constexpr double maximumPageWidth = 2400;
inline constexpr double maximumPageHeight = 3200;

// Read as a PDF: the name ends in ".pdf" in any case.
bool isPDF(const QString &path);

// The pixel size a PDF page of `points` is rendered at: twice its size, scaled down as a whole
// to fit 2400 × 3200, so it keeps its proportions.
QSize pdfPagePixelSize(const QSizeF &points);

// The pages of the files, in file order and page order. A file that gives no page is skipped.
// Throws ProcessingError::unreadableFile(first path) when no file gives a page.
QList<ScannedDocumentPage> loadPages(const QStringList &paths);

} // namespace ScanImportLoader
