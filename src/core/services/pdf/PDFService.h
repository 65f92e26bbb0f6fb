#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/ImagePDFLayout.h"
#include "core/services/pdf/PDFPageRange.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/threading/CancellationToken.h"

// The shared PDF builder: images to one PDF, several PDFs merged into one, one
// PDF split by page ranges. Every output is a new file "<stem>-<UUID>.pdf" in
// the exporter's folder, written under a temporary name and renamed when
// complete; inputs are never changed. Stateless and synchronous: callable
// from any thread, each call independent of the others. Cancellation is
// checked between images and pages; a cancelled call throws
// CancellationError and leaves no file.
class PDFService final
{
public:
    explicit PDFService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // One page per image, in order, laid out by `layout`; returns the new
    // PDF's path (stem "images-to-pdf"). Each file is decoded by its content
    // (whatever its name says) and shown upright. At quality `original` the
    // bytes of a JPEG file are embedded unchanged but for its comment
    // segments; its EXIF orientation is applied by the page's drawing
    // transform, not by re-encoding. Other images at `original` are stored
    // losslessly. No comment text of an input reaches the PDF.
    // Throws ProcessingError: noInput for an empty list, unreadableFile with
    // the path of the first image that cannot be decoded (nothing is
    // written), unableToWrite when the PDF cannot be written.
    QString makePDF(
        const QStringList &imagePaths, const ImagePDFLayout &layout, const CancellationToken &cancellation = {}) const;

    // All pages of the PDFs at `paths`, in order, in one new PDF (stem
    // "merged-document"). A file listed twice gives its pages twice; a file
    // without pages gives none. Links lead to the merged copies of their
    // pages, and each file's outline is kept under an entry named for the
    // file. Throws ProcessingError: noInput for an empty list, as openDocument
    // for a file that does not open, as requireChangesAllowed (naming the file)
    // for one whose owner forbids changes, invalidPDF (naming the file where it
    // can be told) for a page that cannot be read or when no file has a page,
    // unableToWrite.
    QString merge(const QStringList &paths, const CancellationToken &cancellation = {}) const;

    // One new PDF per range, in the order of the ranges (stems "split-pages-1",
    // "split-pages-2", ...), each with exactly the pages its range names.
    // Throws ProcessingError: as openDocument when the file does not open
    // (checked first), as requireChangesAllowed (naming the file) when its
    // owner forbids changes, invalidPDF when a range lies outside the document,
    // noInput for no ranges, unableToWrite. Files written for earlier ranges
    // stay when a later one fails.
    QStringList split(
        const QString &path, const QList<PDFPageRange> &pageRanges, const CancellationToken &cancellation = {}) const;

    // The PDF at `path`, opened for reading. Throws ProcessingError naming the
    // file: passwordProtectedPDF when it needs a password, invalidPDF when it
    // does not open.
    static PdfDocument openDocument(const QString &path);

    // Throws ProcessingError::invalidOperation when the owner of `document`, the file named
    // `fileName`, forbids changes to it (a copy would carry none of its restrictions): the text
    // of `formatKey`, naming the file.
    static void requireChangesAllowed(const PdfDocument &document, const QString &fileName, const QString &formatKey);

    // The pixel size an image of `size` is prepared at: scaled down to the
    // quality's longest side when larger (each side rounded, at least 1),
    // unchanged otherwise and for `original`.
    static QSize preparedPixelSize(const QSize &size, ImagePDFQuality quality);

    // `image` scaled to preparedPixelSize; the same image for `original`.
    static QImage optimizeImageForPDF(const QImage &image, ImagePDFQuality quality);

    bool operator==(const PDFService &) const = default;

private:
    // "<exporter folder>/<stem, each / as ->-<UUID>.pdf".
    QString outputPath(const QString &stem) const;

    FileExportService m_exporter;
};
