#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class PdfDocument;
class PdfOutputFile;

// Builds a PDF whose pages each show one picture. JPEG data is embedded
// exactly as given (/DCTDecode), never decoded and encoded again; other
// pictures are stored losslessly (/FlateDecode) or as JPEG of a given quality.
// Each page's picture goes to a scratch file as soon as it is added, so memory
// stays flat however many pages there are; the scratch folder is removed with
// the composer.
//
// Page sizes are in user-space units (points unless a page states a larger
// /UserUnit) with the origin at the top-left corner of the page. A page larger
// than `maximumPageSide` on either side is scaled down as a whole, picture
// included, to fit that limit (viewers clip larger pages and pdfium ignores
// /UserUnit), and its /UserUnit grows by the same factor, so the page keeps
// its physical size where /UserUnit is honoured.
class PdfImageComposer final
{
public:
    static constexpr double maximumPageSide = 14400;

    // Throws PdfError(writeFailed) when no scratch folder can be made.
    PdfImageComposer();
    ~PdfImageComposer();
    PdfImageComposer(const PdfImageComposer &) = delete;
    PdfImageComposer &operator=(const PdfImageComposer &) = delete;

    // The pixel size of JPEG data this composer embeds unchanged: 8-bit
    // baseline or progressive Huffman coding with one (gray) or three (colour)
    // components. Nothing for anything else (CMYK, 12-bit, lossless,
    // arithmetic coding, damaged headers, not a JPEG).
    static std::optional<QSize> embeddableJpegSize(const QByteArray &data);

    // Adds a page of `pageSize` showing the JPEG `jpeg` stretched into `target`,
    // turned by `orientation` (the stored picture's EXIF orientation) so that it
    // shows upright. `target` is the upright picture's rectangle. `userUnit`
    // is the page's unit in points (/UserUnit, written when it is not 1). An
    // embedded colour profile is kept. Throws PdfError(invalidImage) unless
    // embeddableJpegSize accepts the data, PdfError(writeFailed) when the
    // scratch file cannot be written.
    void addJpegPage(const QSizeF &pageSize, const QByteArray &jpeg, const QRectF &target,
        QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone,
        bool whiteBackground = false, double userUnit = 1);

    // Adds a page of `pageSize` showing `image` stretched into `target`. The
    // image is converted to sRGB and transparency is flattened onto white. With
    // `jpegQuality` (0...1) it is stored as JPEG of that quality, otherwise
    // losslessly. Throws PdfError(invalidImage) for a null image,
    // PdfError(writeFailed) when the scratch file cannot be written.
    void addImagePage(const QSizeF &pageSize, const QImage &image, const QRectF &target,
        std::optional<double> jpegQuality, bool whiteBackground = false);

    // Adds page `index` of `source` exactly as it is: its content, resources, boxes and
    // rotation, its streams copied as stored. The source stays open until the composer is
    // gone. Throws PdfError(invalidDocument) when the page cannot be taken.
    void addCopiedPage(const PdfDocument &source, int index);

    int pageCount() const;

    // Writes the document to `finalPath` through a temporary file beside it.
    // Throws PdfError(writeFailed).
    void write(const QString &finalPath);
    void write(PdfOutputFile &output);

    // `image` on opaque white in sRGB, encoded as JPEG of `quality` (0...1);
    // empty when encoding fails.
    static QByteArray encodeJpeg(const QImage &image, double quality);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
