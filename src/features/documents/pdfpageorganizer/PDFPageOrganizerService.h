#pragma once

#include <QList>
#include <QString>

#include "features/documents/pdfpageorganizer/OrganizedPageConfig.h"

class FileExportService;

// Builds an organized PDF out of copies of a source's pages.
namespace PDFPageOrganizerService {

// Writes the pages of `configurations`, in order, each a copy of its source page turned by its
// added rotation, as "organized-pdf-<UUID>.pdf" in the exporter's folder; returns its path.
// Throws ProcessingError: as PDFService::openDocument when the source does not open (naming
// it; passwordProtectedPDF when it needs a password), as PDFService::requireChangesAllowed
// (naming it) when its owner forbids changes, invalidPageRange for an
// empty list or an index that names no page (checked before anything is built),
// unableToWrite when the file cannot be written.
QString exportPages(
    const QString &source, const QList<OrganizedPageConfig> &configurations, const FileExportService &exporter);

} // namespace PDFPageOrganizerService
