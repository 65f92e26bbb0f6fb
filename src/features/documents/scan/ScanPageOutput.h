#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// The files the scan screen makes of its pages. Both run off the GUI thread and throw
// ProcessingError.
namespace ScanPageOutput {

inline const QString pageFilePrefix = QStringLiteral("scanned-page-");
inline const QString exportPrefix = QStringLiteral("scan-image-export-");

// One PDF of the pages, in order, in the export folder: each page written at full JPEG quality
// into a private scratch folder (removed before returning, also on failure), then laid out at
// its own size with sharing quality. Returns the PDF's path.
QString makePDF(const QList<QImage> &images);

// Every page as "scan-image-export-<index>-<UUID>.jpg" at full JPEG quality in `folder`, in
// page order. On failure the files already written are removed.
QStringList writePageImages(const QList<QImage> &images, const QString &folder);

} // namespace ScanPageOutput
