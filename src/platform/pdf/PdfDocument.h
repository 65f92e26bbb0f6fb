#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <memory>

#include "platform/pdf/PdfPageGeometry.h"

class PdfOutputFile;
class PdfDocument;

namespace PdfPageStamper {
void stamp(PdfDocument &source, const QString &overlayPath, const QList<int> &overlayOfPage, PdfOutputFile &output);
}

// One image XObject drawn by a page, as stored in the file.
struct PdfPageImage
{
    int width = 0;
    int height = 0;
    // The stream's filters in order ("/DCTDecode", "/FlateDecode", ...).
    QStringList filters;
    // The stream's bytes as stored, still encoded by its filters.
    QByteArray encodedData;
};

// An image XObject a page draws, as its content stream places it.
struct PdfDrawnImage
{
    int width = 0;
    int height = 0;
    // Image pixels per user-space unit along the finer of its two placed axes.
    double pixelsPerUnit = 0;
    // Where the unit square of the image lands in user space.
    QTransform placement;
    // Stored as baseline or progressive 8-bit JPEG (one DCTDecode filter, no parameters) in
    // DeviceGray or DeviceRGB, with no mask or decode array: its decoded pixels are what a
    // viewer shows.
    bool plainJpeg = false;
    // A plain JPEG's stored bytes.
    QByteArray jpegData;
    // The IJG quality (1-100) of a plain JPEG's luminance table, 0 when it cannot be told.
    int jpegQuality = 0;
    qint64 storedBytes = 0;
    // The image object's number, the same wherever it is drawn.
    int objectNumber = 0;
};

// The one plain JPEG a page draws and where it lands on the page.
struct PdfPageJpeg
{
    QByteArray jpeg;
    // The image's place within the page's box, in fractions of it (x to the right, y down).
    QRectF placed;
};

// What a page's content stream draws, as far as pictures go.
struct PdfPageDrawing
{
    QList<PdfDrawnImage> images;
    // Nothing but images: no text, paths, shadings, inline images or forms, and the
    // whole content could be read.
    bool onlyImages = false;
    // Nothing at all but images placed by transforms: no clip, graphics state or marked content.
    bool onlyPlacedImages = false;

    // The JPEG bytes when the page draws nothing but one plain JPEG, upright, over exactly
    // `box` (in user space); empty otherwise. Decoding them draws that box of the page.
    QByteArray onlyJpegOver(const QRectF &box) const;
    // The same, with each edge of the image within half a pixel of the box's (inside or beyond
    // it) when the box is drawn at `pixels`, and where it lands; an empty JPEG otherwise.
    PdfPageJpeg onlyJpegAcross(const QRectF &box, QSize pixels) const;
};

// An opened PDF file, for its structure: page count, page boxes, and the pages
// other documents take from it. Copies share the opened file, which stays open
// while any copy lives. Use one document from one thread at a time.
class PdfDocument final
{
public:
    // Opens the file at `path`. An encrypted file is opened with `password`
    // (tried as typed and in the PDF's own text encoding); a file that opens
    // without one needs none. Throws PdfError(invalidDocument) for a missing,
    // unreadable or damaged file and PdfError(passwordRequired) when the
    // password does not open it.
    static PdfDocument open(const QString &path, const QString &password = {});

    int pageCount() const;
    // Throws PdfError(invalidDocument) for an index outside the document or a
    // page whose boxes cannot be read.
    PdfPageGeometry page(int index) const;
    // The images the page's own resources hold, in resource-name order.
    QList<PdfPageImage> pageImages(int index) const;
    // The images page `index` draws and whether it draws anything else. Throws
    // PdfError(invalidDocument) for an index outside the document.
    PdfPageDrawing pageDrawing(int index) const;
    // Whether page `index` makes a renderer decode more than it may: an image of more than
    // PdfLimits::maximumDrawnImagePixels (the larger of its dictionary's size and, for a JPEG, its
    // frame header's), or pictures drawn together of more than maximumDrawnPagePixels. Images
    // count wherever the page reaches them: its resources, forms, tiling patterns, Type 3 glyphs,
    // soft-mask groups, annotation appearances, masks and inline images. A page whose judgement
    // runs out of its bounds (depth, objects, bytes) is too large. False for an index outside the
    // document.
    bool holdsOversizedImage(int index) const;
    // The "major.minor" version the file declares.
    QString version() const;

    // Whether any page carries annotations (form fields included).
    bool hasAnnotations() const;
    // Whether the owner allows changes to the document (always so when it is not encrypted).
    bool allowsModification() const;
    // Draws form fields and annotations into the page contents, generating the appearance of
    // fields that have none, then writes the result, unencrypted, into the output's temporary
    // file. This document shows the flattened pages from then on. Throws PdfError(writeFailed).
    void writeFlattenedCopy(PdfOutputFile &output);

    struct Data;

private:
    explicit PdfDocument(std::shared_ptr<Data> data);
    friend class PdfEncryption;
    friend class PdfImageComposer;
    friend class PdfPageAssembler;
    friend void PdfPageStamper::stamp(PdfDocument &, const QString &, const QList<int> &, PdfOutputFile &);

    std::shared_ptr<Data> m_data;
};
