/*
 * Collects pages in an empty in-memory qpdf document and writes them out in one go. A picture is
 * first checked or converted, then stored in a numbered scratch file, and `Data::addPage` builds
 * the page around a stream that refers to that file. The bytes are read back only when the
 * document is written, so the scratch folder and the documents that pages were copied from must
 * last until then. JPEG pictures, given or freshly encoded, pass through `parseJpeg`, which
 * decides whether they can be embedded.
 */
#include "platform/pdf/PdfImageComposer.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_StdioFile.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/QpdfSupport.h"

namespace {

using QpdfSupport::guarded;

// What `parseJpeg` learns from the segments ahead of the picture data, enough to fill the image
// dictionary without decoding a pixel.
struct ComposerJpegHeader
{
    // The size as stored, before any orientation is applied.
    QSize size;
    int components = 0;
    // The colour profile carried in APP2 "ICC_PROFILE" segments, joined.
    QByteArray iccProfile;
    // An Adobe APP14 segment that says the colour channels are not YCbCr.
    bool adobeUntransformed = false;
};

// Big-endian, as JPEG stores its numbers: the bytes 0x01 0x90 give 400. The caller makes sure that
// two bytes are there.
int readUInt16(const uchar *p)
{
    return (p[0] << 8) | p[1];
}

// Reads the markers up to the first scan. Nothing when the data is no JPEG the
// composer can embed unchanged.
std::optional<ComposerJpegHeader> parseJpeg(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;

    ComposerJpegHeader header;
    bool haveFrame = false;
    bool rgbComponentIds = false;
    // Keyed by sequence number, so the chunks join in the right order even when their segments are
    // stored out of order.
    std::map<int, QByteArray> iccChunks;
    int iccChunkCount = 0;
    // A faulty set of profile chunks does not reject the picture; it only loses its profile and is
    // described by a plain device colour space.
    bool iccBroken = false;

    qsizetype pos = 2;
    while (pos < size) {
        if (bytes[pos] != 0xFF)
            return std::nullopt;
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (pos < size && bytes[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return std::nullopt;
        const uchar marker = bytes[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD9 || pos + 2 > size)
            return std::nullopt; // image ends before its first scan
        // The length counts its own two bytes but not the marker. With `pos` at 4 and a length of
        // 16, the segment's 14 bytes start at 6 and the next marker is expected at 20.
        const int length = readUInt16(bytes + pos);
        if (length < 2 || pos + length > size)
            return std::nullopt;
        const uchar *segment = bytes + pos + 2;
        const int segmentSize = length - 2;

        // Entropy-coded data follows the scan header and cannot be walked as segments, so reading
        // stops here. The frame must have come before it.
        if (marker == 0xDA) {
            if (!haveFrame)
                return std::nullopt;
            break;
        }
        // The range 0xC0 to 0xCF holds the frame headers, except for 0xC4 (Huffman tables), 0xC8
        // (reserved) and 0xCC (arithmetic coding conditioning).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Only Huffman-coded sequential and progressive frames, 8 bits.
            if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2)
                return std::nullopt;
            // The fixed part is six bytes: precision, height, width and component count. A second
            // frame header is refused, since it would leave the size ambiguous.
            if (haveFrame || segmentSize < 6 || segment[0] != 8)
                return std::nullopt;
            const int height = readUInt16(segment + 1);
            const int width = readUInt16(segment + 3);
            const int components = segment[5];
            // Each component adds three bytes, so a colour frame needs at least 6 + 3 * 3 = 15.
            // The check also covers the reads of the component identifiers at 6, 9 and 12 below.
            // JPEG allows a height of zero that is given later in the data; such files are refused
            // too.
            if (width == 0 || height == 0 || (components != 1 && components != 3) || segmentSize < 6 + 3 * components)
                return std::nullopt;
            header.size = QSize(width, height);
            header.components = components;
            if (components == 3)
                rgbComponentIds = segment[6] == 'R' && segment[9] == 'G' && segment[12] == 'B';
            // The comparison takes 12 bytes, the 11 letters and their terminating zero. The
            // sequence number and the chunk count follow, so the profile data starts at byte 14.
            haveFrame = true;
        } else if (marker == 0xE2 && segmentSize > 14 && std::equal(segment, segment + 12, "ICC_PROFILE")) {
            const int sequence = segment[12];
            const int count = segment[13];
            // Sequence numbers start at 1, every chunk has to state the same count, and no number
            // may occur twice.
            if (sequence == 0 || count == 0 || (iccChunkCount != 0 && count != iccChunkCount)
                || iccChunks.count(sequence))
                iccBroken = true;
            iccChunkCount = count;
            iccChunks[sequence] = QByteArray(reinterpret_cast<const char *>(segment + 14), segmentSize - 14);
        } else if (marker == 0xEE && segmentSize >= 12 && std::equal(segment, segment + 5, "Adobe")) {
            header.adobeUntransformed = segment[11] == 0;
        }
        pos += length;
    }
    if (!haveFrame)
        return std::nullopt;
    // Three channels stored as RGB rather than YCbCr would need their own
    // decode parameters; such rare files take the decoding path instead.
    if (header.components == 3 && (header.adobeUntransformed || rgbComponentIds))
        return std::nullopt;

    // A missing chunk shows as fewer entries than the stated count, and the profile is then left
    // out rather than embedded in part.
    if (!iccBroken && iccChunkCount > 0 && int(iccChunks.size()) == iccChunkCount) {
        QByteArray profile;
        for (const auto &[sequence, chunk] : iccChunks)
            profile += chunk;
        // The profile's own colour space must match the channels.
        const QByteArray space = profile.mid(16, 4);
        if ((header.components == 3 && space == "RGB ") || (header.components == 1 && space == "GRAY"))
            header.iccProfile = profile;
    }
    return header;
}

// A number as the content stream and the page boxes write it.
std::string number(double value)
{
    // Values that would round to zero are written as a plain 0, which also avoids "-0".
    if (std::abs(value) < 5e-7)
        return "0";
    // Fixed notation, because PDF has no exponents. The six decimals guarantee a point at which
    // the trimming of zeros stops: 100 becomes "100.000000", then "100.", then "100", and 0.5
    // becomes "0.5".
    QByteArray text = QByteArray::number(value, 'f', 6);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text.toStdString();
}

// Goes through `number` so that page boxes are rounded and written just like the content stream's
// operands.
QPDFObjectHandle real(double value)
{
    return QPDFObjectHandle::newReal(number(value));
}

// The matrix that draws the stored picture (the unit square, row 0 at the top)
// into `target` (PDF coordinates, origin lower-left) so that it shows upright,
// for the orientation the picture is stored with. Qt applies mirror and flip
// first, then a quarter turn clockwise.
std::array<double, 6> placementMatrix(const QRectF &target, QImageIOHandler::Transformations orientation)
{
    // Stored picture coordinates (u right, v down), each 0...1, to the
    // upright picture's coordinates (p right, q down).
    const auto upright = [orientation](double u, double v) {
        if (orientation.testFlag(QImageIOHandler::TransformationMirror))
            u = 1 - u;
        if (orientation.testFlag(QImageIOHandler::TransformationFlip))
            v = 1 - v;
        if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
            return std::pair {1 - v, u};
        return std::pair {u, v};
    };
    // Image space (s right, t up) to the page.
    const auto place = [&](double s, double t) {
        // Image space has its origin at the bottom and the stored rows start at the top, hence 1 -
        // t. In PDF coordinates `target.top()` is the lower edge, since y grows upwards there.
        const auto [p, q] = upright(s, 1 - t);
        return std::pair {target.left() + p * target.width(), target.top() + (1 - q) * target.height()};
    };
    // Three corners fix the matrix: the origin gives the translation, the other two the axes. For
    // a target at (10, 20) of 100 by 50, no transformation gives [100 0 0 50 10 20], and a quarter
    // turn gives [0 -50 100 0 10 70].
    const auto [e, f] = place(0, 0);
    const auto [ax, ay] = place(1, 0);
    const auto [cx, cy] = place(0, 1);
    return {ax - e, ay - f, cx - e, cy - f, e, f};
}

// `image` in sRGB, 8 bits per channel, opaque on white: Grayscale8 when it has
// no colour, else RGB32 or RGB888, whichever it is already in (no copy).
QImage opaqueImage(const QImage &source)
{
    QImage image = source;
    // Conversion comes before flattening, so that the white and the blending are in sRGB. An image
    // without a valid colour space keeps its values as they are.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        // Colour conversion works on 32-bit RGB formats in every case.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    if (image.hasAlphaChannel()) {
        QImage canvas(image.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, image);
        painter.end();
        image = canvas;
    }
    // Judged by the pixels, not the format, so a colour image that holds only grays is stored with
    // one channel.
    if (image.isGrayscale())
        return image.convertToFormat(QImage::Format_Grayscale8);
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_RGB888)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

// `image` opaque as above, with three bytes a pixel for colour.
QImage flattenedImage(const QImage &source)
{
    // RGB32 has a fourth, unused byte in each pixel, which a PDF image with three components
    // cannot skip.
    const QImage image = opaqueImage(source);
    return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

// The state behind the composer: the document being built and what its streams still depend on.
// The scratch files and the source documents must not go before the last write.
struct PdfImageComposer::Data
{
    QString scratchFolder;
    std::shared_ptr<QPDF> pdf;
    // Works on `*pdf`, so it is declared after it and destroyed before it.
    std::unique_ptr<QPDFPageDocumentHelper> pages;
    // Documents pages were copied from: their streams are read when the result is written.
    std::vector<std::shared_ptr<PdfDocument::Data>> sources;
    int pageCount = 0;
    // Scratch files are numbered on their own: a page that fails leaves its number used.
    int scratchCount = 0;

    ~Data()
    {
        // The folder is empty text when the constructor could not make one, and there is nothing
        // to remove then.
        if (!scratchFolder.isEmpty())
            FileOperations::removeTreeQuietly(scratchFolder);
    }

    QString nextScratchPath(const char *extension)
    {
        // Six digits padded with zeros, so the first JPEG is "000000.jpg". Both kinds of page
        // share the counter, so no number is given out twice.
        return QDir(scratchFolder)
            .filePath(
                QStringLiteral("%1.%2").arg(scratchCount++, 6, 10, QLatin1Char('0')).arg(QLatin1String(extension)));
    }

    // Builds a page around an image whose data is already in `imageFile`, encoded as the "/Filter"
    // entry says. That entry is required, because `at` throws without it. The target comes with a
    // top-left origin and is turned into PDF coordinates after any scaling.
    void addPage(QSizeF pageSize, QRectF target, bool whiteBackground, const QString &imageFile,
        const std::map<std::string, QPDFObjectHandle> &imageEntries, QImageIOHandler::Transformations orientation,
        double userUnit = 1)
    {
        const double side = std::max(pageSize.width(), pageSize.height());
        // A side of 28800 gives k = 0.5: page and target are halved and a unit of 1 becomes 2, so
        // 14400 units still measure 28800 points.
        if (side > maximumPageSide) {
            // Smaller numbers in larger units: the page keeps its physical size.
            const double k = maximumPageSide / side;
            pageSize *= k;
            target = QRectF(target.topLeft() * k, target.size() * k);
            userUnit /= k;
        }
        const double width = pageSize.width();
        const double height = pageSize.height();
        // The target in PDF coordinates: origin at the lower-left corner.
        const QRectF placed(target.left(), height - target.bottom(), target.width(), target.height());

        QPDFObjectHandle image = pdf->newStream();
        QPDFObjectHandle imageDict = image.getDict();
        for (const auto &[key, value] : imageEntries) {
            // The filter is handed to `replaceStreamData` below, which sets it together with the
            // data.
            if (key != "/Filter")
                imageDict.replaceKey(key, value);
        }
        // Only the file's name is kept here; the provider opens and copies the file when the
        // stream is read. The file must therefore stay unchanged until the document has been
        // written.
        image.replaceStreamData(QUtil::file_provider(QFile::encodeName(imageFile).toStdString()),
            imageEntries.at("/Filter"), QPDFObjectHandle::newNull());

        std::string content;
        // Painted ahead of the picture so that it lies beneath it. The q and Q pair keeps the
        // white fill colour from reaching what follows.
        if (whiteBackground)
            content += "q 1 g 0 0 " + number(width) + " " + number(height) + " re f Q\n";
        const auto m = placementMatrix(placed, orientation);
        content += "q " + number(m[0]) + " " + number(m[1]) + " " + number(m[2]) + " " + number(m[3]) + " "
            + number(m[4]) + " " + number(m[5]) + " cm /Im0 Do Q\n";

        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        // The name has to match the one that the content stream draws.
        xobjects.replaceKey("/Im0", image);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);

        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox",
            QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle> {real(0), real(0), real(width), real(height)}));
        if (std::abs(userUnit - 1) > 1e-9)
            page.replaceKey("/UserUnit", real(userUnit));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", pdf->newStream(content));
        // The `false` appends at the end, so pages stand in the order they were added.
        pages->addPage(QPDFPageObjectHelper(pdf->makeIndirectObject(page)), false);
        ++pageCount;
    }
};

PdfImageComposer::PdfImageComposer()
    : m_data(std::make_unique<Data>())
{
    const auto folder = ScratchSpace::makeFolder(QStringLiteral("pdf-compose-"));
    if (!folder)
        throw PdfError(PdfError::Kind::writeFailed, QStringLiteral("no scratch folder"));
    // Stored before the qpdf calls: if one of them throws, `m_data` is still destroyed and removes
    // the folder.
    m_data->scratchFolder = *folder;
    guarded(PdfError::Kind::writeFailed, [&] {
        m_data->pdf = QpdfSupport::makeQuietPdf();
        m_data->pdf->emptyPDF();
        m_data->pages = std::make_unique<QPDFPageDocumentHelper>(*m_data->pdf);
    });
}

// Defined here, where `Data` is complete, as the `unique_ptr` needs that to delete it.
PdfImageComposer::~PdfImageComposer() = default;

// Uses the same parser as `addJpegPage`, so what is accepted here is not refused there as
// unembeddable. The size is that of the stored picture, which a quarter turn shows with its sides
// swapped.
std::optional<QSize> PdfImageComposer::embeddableJpegSize(const QByteArray &data)
{
    const auto header = parseJpeg(data);
    if (!header)
        return std::nullopt;
    return header->size;
}

void PdfImageComposer::addJpegPage(const QSizeF &pageSize, const QByteArray &jpeg, const QRectF &target,
    QImageIOHandler::Transformations orientation, bool whiteBackground, double userUnit)
{
    // Checked first, so refused data uses up no scratch number and leaves no file.
    const auto header = parseJpeg(jpeg);
    if (!header)
        throw PdfError(PdfError::Kind::invalidImage, QStringLiteral("JPEG data cannot be embedded"));

    const QString path = m_data->nextScratchPath("jpg");
    QFile file(path);
    // `NewOnly` refuses to overwrite an existing file. The flush brings out a failed write while
    // it can still be reported.
    if (!file.open(QIODevice::NewOnly) || file.write(jpeg) != jpeg.size() || !file.flush())
        throw PdfError(PdfError::Kind::writeFailed, file.errorString());
    file.close();

    guarded(PdfError::Kind::writeFailed, [&] {
        std::map<std::string, QPDFObjectHandle> entries;
        entries["/Type"] = QPDFObjectHandle::newName("/XObject");
        entries["/Subtype"] = QPDFObjectHandle::newName("/Image");
        entries["/Width"] = QPDFObjectHandle::newInteger(header->size.width());
        entries["/Height"] = QPDFObjectHandle::newInteger(header->size.height());
        entries["/BitsPerComponent"] = QPDFObjectHandle::newInteger(8);
        entries["/Filter"] = QPDFObjectHandle::newName("/DCTDecode");
        const char *device = header->components == 1 ? "/DeviceGray" : "/DeviceRGB";
        if (header->iccProfile.isEmpty()) {
            entries["/ColorSpace"] = QPDFObjectHandle::newName(device);
        } else {
            // /N must equal the number of channels. /Alternate names the colour space for readers
            // that do not use the profile.
            QPDFObjectHandle profile = m_data->pdf->newStream(header->iccProfile.toStdString());
            profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(header->components));
            profile.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(device));
            entries["/ColorSpace"] = QPDFObjectHandle::newArray(
                std::vector<QPDFObjectHandle> {QPDFObjectHandle::newName("/ICCBased"), profile});
        }
        // A unit that is zero, negative, infinite or not a number is replaced by 1.
        m_data->addPage(pageSize, target, whiteBackground, path, entries, orientation,
            std::isfinite(userUnit) && userUnit > 0 ? userUnit : 1.0);
    });
}

void PdfImageComposer::addImagePage(const QSizeF &pageSize, const QImage &image, const QRectF &target,
    std::optional<double> jpegQuality, bool whiteBackground)
{
    if (image.isNull())
        throw PdfError(PdfError::Kind::invalidImage, QStringLiteral("no image"));
    // The encoded picture takes the same way as a given JPEG, including the check by `parseJpeg`.
    // Its pixels are already upright, so no orientation is passed.
    if (jpegQuality) {
        const QByteArray jpeg = encodeJpeg(image, *jpegQuality);
        if (jpeg.isEmpty())
            throw PdfError(PdfError::Kind::invalidImage, QStringLiteral("JPEG encoding failed"));
        addJpegPage(pageSize, jpeg, target, QImageIOHandler::TransformationNone, whiteBackground);
        return;
    }

    const QImage flat = flattenedImage(image);
    const bool gray = flat.format() == QImage::Format_Grayscale8;
    const QString path = m_data->nextScratchPath("flate");
    guarded(PdfError::Kind::writeFailed, [&] {
        // The "x" makes creation fail when the file already exists.
        FILE *file = std::fopen(QFile::encodeName(path).constData(), "wbx");
        if (!file)
            throw PdfError(PdfError::Kind::writeFailed, QStringLiteral("cannot create ") + path);
        try {
            Pl_StdioFile out("scratch", file);
            Pl_Flate deflate("deflate", &out, Pl_Flate::a_deflate);
            // Qt pads scan lines to multiples of four bytes, while PDF expects the rows without
            // that padding: an RGB row of 5 pixels has 15 bytes of data in a line of 16.
            const size_t rowBytes = size_t(flat.width()) * (gray ? 1 : 3);
            for (int y = 0; y < flat.height(); ++y)
                deflate.write(flat.constScanLine(y), rowBytes);
            // Writes out what the compressor still holds; without it the stream would be cut
            // short.
            deflate.finish();
        } catch (...) {
            // `Pl_StdioFile` does not close the file, so it is closed here on failure and below on
            // success.
            std::fclose(file);
            throw;
        }
        // Buffered bytes may reach the disk only now, so a full disk can first show up here.
        if (std::fclose(file) != 0)
            throw PdfError(PdfError::Kind::writeFailed, QStringLiteral("cannot write ") + path);

        std::map<std::string, QPDFObjectHandle> entries;
        entries["/Type"] = QPDFObjectHandle::newName("/XObject");
        entries["/Subtype"] = QPDFObjectHandle::newName("/Image");
        entries["/Width"] = QPDFObjectHandle::newInteger(flat.width());
        entries["/Height"] = QPDFObjectHandle::newInteger(flat.height());
        entries["/BitsPerComponent"] = QPDFObjectHandle::newInteger(8);
        entries["/ColorSpace"] = QPDFObjectHandle::newName(gray ? "/DeviceGray" : "/DeviceRGB");
        entries["/Filter"] = QPDFObjectHandle::newName("/FlateDecode");
        m_data->addPage(pageSize, target, whiteBackground, path, entries, QImageIOHandler::TransformationNone);
    });
}

void PdfImageComposer::addCopiedPage(const PdfDocument &source, int index)
{
    const auto &from = source.m_data;
    // Indexes start at 0. The check is needed because `operator[]` on the vector does none.
    if (index < 0 || index >= int(from->pages.size()))
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    guarded(PdfError::Kind::invalidDocument, [&] {
        m_data->pages->addPage(QPDFPageObjectHelper(from->pages[size_t(index)]), false);
        // Sharing ownership keeps the source's data alive even if the caller lets go of its
        // `PdfDocument`. A source is held once, however many of its pages are taken.
        if (std::find(m_data->sources.begin(), m_data->sources.end(), from) == m_data->sources.end())
            m_data->sources.push_back(from);
        // Reached only when the page was added, so a failed copy does not count.
        ++m_data->pageCount;
    });
}

int PdfImageComposer::pageCount() const
{
    return m_data->pageCount;
}

void PdfImageComposer::write(const QString &finalPath)
{
    PdfOutputFile output(finalPath);
    write(output);
    // Not reached when writing throws, so an unfinished document is not moved to the final path.
    output.commit();
}

void PdfImageComposer::write(PdfOutputFile &output)
{
    QpdfSupport::write(*m_data->pdf, output, [](QPDFWriter &writer) {
        // The pictures are stored exactly as prepared; only the small content
        // streams get compressed.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        // Packs objects that are not streams, such as the page dictionaries, into compressed
        // object streams, which saves space when there are many pages.
        writer.setObjectStreamMode(qpdf_o_generate);
    });
}

QByteArray PdfImageComposer::encodeJpeg(const QImage &image, double quality)
{
    if (image.isNull())
        return {};
    ImageEncoder::JpegOptions options;
    // Rounded to a whole percentage and then limited: 0.856 becomes 86, and 1.5 becomes 100.
    options.qualityPercent = std::clamp(int(std::lround(quality * 100)), 0, 100);
    options.optimizedCoding = true;
    return ImageEncoder::jpeg(opaqueImage(image), options);
}
