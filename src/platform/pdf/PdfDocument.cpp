/*
 * Opens PDF files through qpdf, reports what their pages hold and draws, and writes a copy with
 * forms and annotations merged into the pages. Opening loads the document and its page list into
 * one shared state; the queries index that list, so copies of a document see the same pages. The
 * drawing query runs the page's content stream through a walker that tracks the current transform
 * and records each image, reading JPEG headers on the way to tell plain ones. The recorded result
 * can then answer whether a single upright JPEG covers a given box. Flattening changes the shared
 * document in place, so later queries see its effect.
 */
#include "platform/pdf/PdfDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "platform/pdf/PdfDocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/JpegSegments.h"
#include "platform/pdf/PdfLimits.h"
#include "platform/pdf/PdfPageImageJudgement.h"
#include "platform/pdf/QpdfSupport.h"

namespace {

using QpdfSupport::guarded;

// Accepts the two corners in either order: [612 792 0 0] gives the origin (0, 0) and the size 612
// by 792. Anything that is not a rectangle gives an empty one, which page() relies on to fall back
// from the crop box to the media box.
QRectF rectangleOf(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    const double left = std::min(r.llx, r.urx);
    const double bottom = std::min(r.lly, r.ury);
    return QRectF(left, bottom, std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
}

// Quarter turns as viewers read /Rotate: truncated to a multiple of 90.
int rotationOf(QPDFObjectHandle rotate)
{
    if (!rotate.isNumber())
        return 0;
    const double value = rotate.getNumericValue();
    // The bound keeps the conversion to int below defined, since a double outside int's range must
    // not be cast.
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return 0;
    // The remainder keeps the sign of the value, so negative turns are lifted by four: -90 gives
    // -1, then 3, then 270. 450 gives 5, then 1, then 90; 135 truncates to 90.
    int quarters = int(value) / 90 % 4;
    if (quarters < 0)
        quarters += 4;
    return quarters * 90;
}

bool isPasswordError(const QPDFExc &error)
{
    return error.getErrorCode() == qpdf_e_password;
}

// Throws QPDFExc when the file cannot be read or the password is wrong; open() tells the two apart
// by the error code. `path` is already in the file system's encoding.
std::shared_ptr<QPDF> openFile(const QByteArray &path, const std::string &password)
{
    auto pdf = QpdfSupport::makeQuietPdf();
    pdf->processFile(path.constData(), password.c_str());
    return pdf;
}

// The IJG luminance table in natural order, and the zigzag order a DQT segment stores.
constexpr std::array<int, 64> standardLuminance {16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13,
    16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104,
    113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// Maps a position in the segment to a row-by-row index: the third stored value (position 2)
// belongs at index 8, the start of the second row.
constexpr std::array<int, 64> zigzag {0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52,
    45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The IJG quality whose luminance table `table` (zigzag order) is, else the nearest by the
// tables' sums; 0 for no table.
int qualityOfLuminanceTable(const std::array<int, 64> &table)
{
    for (int quality = 100; quality >= 1; --quality) {
        // IJG scaling: quality 75 gives scale 50, so the first entry 16 becomes (16 * 50 + 50) /
        // 100 = 8; quality 25 gives scale 200 and 32. The integer division and the clamp must stay
        // as they are, or tables written by IJG encoders no longer match exactly.
        const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
        bool same = true;
        for (int i = 0; i < 64 && same; ++i) {
            const int expected = std::clamp((standardLuminance[size_t(zigzag[size_t(i)])] * scale + 50) / 100, 1, 255);
            same = table[size_t(i)] == expected;
        }
        if (same)
            return quality;
    }
    // No exact match, so estimate from the totals. A sum does not depend on order, so the zigzag
    // mapping is not needed here.
    double sum = 0;
    double standardSum = 0;
    for (int i = 0; i < 64; ++i) {
        sum += table[size_t(i)];
        standardSum += standardLuminance[size_t(i)];
    }
    if (sum <= 0)
        return 0;
    const double scale = 100 * sum / standardSum;
    // The inverse of the scaling above: scale 50 gives 75 and scale 200 gives 25. Both branches
    // give 50 at scale 100, so the estimate has no jump there.
    const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
    return std::clamp(int(std::lround(quality)), 1, 100);
}

// What readJpegHeader learned; both fields keep their defaults unless the walk reaches the first
// scan.
struct JpegHeader
{
    bool plain = false;
    // Can be set while `plain` is false, for example when the frame's size differs from the image
    // dictionary's.
    int quality = 0;
};

// Reads a JPEG's markers up to its first scan: 8-bit baseline or progressive with one or
// three components, and the quality of its luminance table.
JpegHeader readJpegHeader(const QByteArray &data, int width, int height)
{
    JpegHeader header;
    std::optional<std::array<int, 64>> luminance;
    bool frame = false;
    // The walk's own result is not needed: the header is filled in only at the scan marker, so
    // truncated or invalid data leaves it at "not plain, quality 0".
    JpegSegments::walk(data, [&](int marker, const unsigned char *segment, int payload) {
        if (marker == 0xdb) {
            // One segment may hold several tables back to back, each a byte of precision and id
            // followed by 64 entries: 65 bytes with 8-bit entries, 129 with 16-bit ones.
            for (int offset = 0; offset < payload;) {
                const int precision = segment[offset] >> 4;
                const int id = segment[offset] & 15;
                const int entry = precision ? 2 : 1;
                // A table that would run past the payload ends the walk before any of its entries
                // are read.
                if (offset + 1 + 64 * entry > payload)
                    return false;
                std::array<int, 64> table {};
                for (int i = 0; i < 64; ++i) {
                    const unsigned char *value = segment + offset + 1 + i * entry;
                    table[size_t(i)] = precision ? (value[0] << 8 | value[1]) : value[0];
                }
                // Table 0 is taken as the luminance table. A later definition before the scan
                // replaces an earlier one.
                if (id == 0)
                    luminance = table;
                offset += 1 + 64 * entry;
            }
        } else if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            // The fields read below take six bytes: precision, two for the height, two for the
            // width, and the component count.
            if (payload < 6)
                return false;
            const int precision = segment[0];
            const int frameHeight = segment[1] << 8 | segment[2];
            const int frameWidth = segment[3] << 8 | segment[4];
            const int components = segment[5];
            // The frame must agree with the size in the image dictionary, which is what callers
            // work with. A frame height of 0 never matches, because drawXObject passes only
            // positive sizes.
            frame = precision == 8 && (components == 1 || components == 3) && frameWidth == width
                && frameHeight == height;
        } else if (JpegSegments::isFrameMarker(marker)) {
            // The remaining frame types, such as lossless or arithmetic-coded ones, never count as
            // plain.
            return false;
        } else if (marker == 0xda) {
            header.plain = frame && luminance.has_value();
            header.quality = luminance ? qualityOfLuminanceTable(*luminance) : 0;
            return false;
        }
        return true;
    });
    return header;
}

// Follows a content stream's transforms to the images it draws; anything that paints
// otherwise, or a form, ends "only images".
class DrawingWalker final : public QPDFObjectHandle::ParserCallbacks
{
public:
    explicit DrawingWalker(QPDFObjectHandle xobjects)
        : m_xobjects(std::move(xobjects))
    { }

    void handleObject(QPDFObjectHandle object) override
    {
        // Operands come before their operator in a content stream, so they are collected until the
        // operator arrives and cleared once it has been handled.
        if (!object.isOperator()) {
            if (object.isInlineImage())
                m_other = true;
            m_operands.push_back(object);
            return;
        }
        handleOperator(object.getOperatorValue());
        m_operands.clear();
    }

    void handleEOF() override { m_ended = true; }

    // Meaningful after parseContents has returned. A page that draws no image is not "only
    // images", and the stricter flag is never set without the looser one.
    PdfPageDrawing drawing() const
    {
        PdfPageDrawing result;
        result.images = m_images;
        result.onlyImages = m_ended && !m_other && !m_images.isEmpty();
        result.onlyPlacedImages = result.onlyImages && !m_unplaced;
        return result;
    }

private:
    void handleOperator(const std::string &op)
    {
        // Operators that put marks on the page by themselves, or belong to an inline image or a
        // Type 3 glyph. Path building, clipping and state operators are absent, so "re W n" before
        // an image clears only onlyPlacedImages and leaves onlyImages as it is.
        static const std::set<std::string> painting {
            "S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "sh", "Tj", "TJ", "'", "\"", "BI", "ID", "EI", "d0", "d1"};
        if (op == "q") {
            // Only the transform is saved, as it is the one part of the graphics state that the
            // walker follows.
            m_stack.push_back(m_transform);
        } else if (op == "Q") {
            // A "Q" without a matching "q" is ignored, as the stack has nothing to restore.
            if (!m_stack.empty()) {
                m_transform = m_stack.back();
                m_stack.pop_back();
            }
        } else if (op == "cm") {
            double v[6] = {};
            if (m_operands.size() != 6) {
                m_other = true;
                return;
            }
            for (size_t i = 0; i < 6; ++i) {
                if (!m_operands[i].getValueAsNumber(v[i]) || !std::isfinite(v[i])) {
                    m_other = true;
                    return;
                }
            }
            // The new matrix goes on the left because it applies first. After "1 0 0 1 10 20 cm"
            // and "2 0 0 2 0 0 cm", the point (1, 1) is scaled to (2, 2) and then moved to (12,
            // 22); the reverse order would give (22, 42).
            m_transform = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * m_transform;
        } else if (op == "Do") {
            drawXObject();
        } else if (painting.count(op)) {
            m_other = true;
        } else {
            m_unplaced = true;
        }
    }

    // Records the named image under the current transform. A name that cannot be resolved, a form,
    // or an unusable size marks the page as drawing something else, since nothing can then be said
    // about its pixels.
    void drawXObject()
    {
        if (m_operands.size() != 1 || !m_operands[0].isName() || !m_xobjects.isDictionary()) {
            m_other = true;
            return;
        }
        QPDFObjectHandle xobject = m_xobjects.getKey(m_operands[0].getName());
        if (!xobject.isStream() || !xobject.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
            m_other = true;
            return;
        }
        QPDFObjectHandle dict = xobject.getDict();
        PdfDrawnImage image;
        long long width = 0;
        long long height = 0;
        // The limit of 1048576 on each side also makes the narrowing to int below lossless.
        if (!dict.getKey("/Width").getValueAsInt(width) || !dict.getKey("/Height").getValueAsInt(height) || width <= 0
            || height <= 0 || width > 1 << 20 || height > 1 << 20) {
            m_other = true;
            return;
        }
        image.width = int(width);
        image.height = int(height);
        // Lengths of the image's two edges in user space; taking the hypotenuse makes them right
        // for rotated images too.
        const double across = std::hypot(m_transform.m11(), m_transform.m12());
        const double down = std::hypot(m_transform.m21(), m_transform.m22());
        // The negated comparisons also catch NaN, which an overflowing product of transforms can
        // leave behind. Such an image is dropped without marking the page.
        if (!(across > 0) || !(down > 0))
            return; // draws nothing
        // 1000 by 500 pixels placed over 500 by 100 units gives 2 across and 5 down, so 5 is kept.
        image.pixelsPerUnit = std::max(width / across, height / down);
        image.placement = m_transform;
        image.objectNumber = xobject.getObjectID();
        QPDFObjectHandle length = dict.getKey("/Length");
        long long stored = 0;
        // The declared length; for a JPEG candidate it is replaced below by the number of bytes
        // actually read.
        if (length.getValueAsInt(stored))
            image.storedBytes = stored;
        // A stencil mask paints the current colour through its bits, so its samples are not the
        // picture shown. It is still added to the list.
        if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
            m_other = true;
        QPDFObjectHandle filter = dict.getKey("/Filter");
        // A one-element filter array means the same as the bare name.
        if (filter.isArray() && filter.getArrayNItems() == 1)
            filter = filter.getArrayItem(0);
        QPDFObjectHandle colourSpace = dict.getKey("/ColorSpace");
        // Each of these entries could make the shown pixels differ from the decoded JPEG. Missing
        // keys read as null, so a plain image passes all the null checks.
        const bool jpegOnly = filter.isNameAndEquals("/DCTDecode") && dict.getKey("/DecodeParms").isNull()
            && dict.getKey("/SMask").isNull() && dict.getKey("/Mask").isNull() && dict.getKey("/Decode").isNull()
            && (colourSpace.isNameAndEquals("/DeviceRGB") || colourSpace.isNameAndEquals("/DeviceGray"));
        if (jpegOnly) {
            // Stored bytes as they are: the header lies at their start.
            const std::shared_ptr<Buffer> raw = xobject.getRawStreamData();
            // A view into `raw` without a copy, valid only while `raw` lives. The bytes kept in
            // the image below are therefore copied explicitly.
            const QByteArray data
                = QByteArray::fromRawData(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()));
            const JpegHeader header = readJpegHeader(data, image.width, image.height);
            image.plainJpeg = header.plain;
            image.jpegQuality = header.quality;
            image.storedBytes = qint64(raw->getSize());
            if (header.plain)
                image.jpegData = QByteArray(data.constData(), data.size());
        }
        // One entry for each time an image is drawn, so an image drawn twice appears twice with
        // the same objectNumber.
        m_images << image;
    }

    QPDFObjectHandle m_xobjects;
    // The objects seen since the last operator.
    std::vector<QPDFObjectHandle> m_operands;
    std::vector<QTransform> m_stack;
    QTransform m_transform;
    QList<PdfDrawnImage> m_images;
    // Set when something other than an image is painted or an operator cannot be understood. Like
    // m_unplaced, it is never cleared again, so one walker serves one page.
    bool m_other = false;
    bool m_unplaced = false;
    // Stays false unless the parser reports the end of the content, which keeps partly read
    // content from passing as images only.
    bool m_ended = false;
};

} // namespace

PdfDocument::PdfDocument(std::shared_ptr<Data> data)
    : m_data(std::move(data))
{ }

PdfDocument PdfDocument::open(const QString &path, const QString &password)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    if (!QFileInfo(path).isFile())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("not a file: ") + path);
    return guarded(PdfError::Kind::invalidDocument, [&] {
        auto data = std::make_shared<Data>();
        data->path = path;
        // UTF-8 bytes, the first form tried.
        const std::string typed = password.toStdString();
        try {
            data->pdf = openFile(encodedPath, typed);
        } catch (const QPDFExc &error) {
            // Only a rejected password is worth a second attempt; damage is reported as it is.
            if (!isPasswordError(error))
                throw;
            // Older encryption takes passwords in PDFDocEncoding, not UTF-8.
            std::string converted;
            // A second attempt makes sense only with different bytes: "é" is C3 A9 in UTF-8 but E9
            // in PDFDocEncoding. An empty password, one that cannot be converted, or plain ASCII
            // would only fail again.
            if (password.isEmpty() || !QUtil::utf8_to_pdf_doc(typed, converted) || converted == typed)
                throw PdfError(PdfError::Kind::passwordRequired, QString::fromUtf8(error.what()));
            try {
                data->pdf = openFile(encodedPath, converted);
            } catch (const QPDFExc &retryError) {
                if (isPasswordError(retryError))
                    throw PdfError(PdfError::Kind::passwordRequired, QString::fromUtf8(retryError.what()));
                throw;
            }
        }
        // Read here once, so a page tree that cannot be read fails the opening, and the page
        // indexes used elsewhere are positions in this list.
        data->pages = data->pdf->getAllPages();
        return PdfDocument(std::move(data));
    });
}

int PdfDocument::pageCount() const
{
    return int(m_data->pages.size());
}

PdfPageGeometry PdfDocument::page(int index) const
{
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    return guarded(PdfError::Kind::invalidDocument, [&] {
        QPDFPageObjectHelper page(m_data->pages[size_t(index)]);
        PdfPageGeometry geometry;
        // The false arguments here and below tell qpdf not to copy inherited or fallback values
        // into the page, so a query leaves the document unchanged.
        geometry.mediaBox = rectangleOf(page.getMediaBox(false));
        geometry.cropBox = rectangleOf(page.getCropBox(false, false));
        if (geometry.cropBox.isEmpty())
            geometry.cropBox = geometry.mediaBox;
        geometry.rotation = rotationOf(page.getAttribute("/Rotate", false));
        // Not inherited; anything but a positive number means the default.
        QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
        double value = 0;
        if (unit.getValueAsNumber(value) && std::isfinite(value) && value > 0)
            geometry.userUnit = value;
        return geometry;
    });
}

QList<PdfPageImage> PdfDocument::pageImages(int index) const
{
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    return guarded(PdfError::Kind::invalidDocument, [&] {
        QPDFPageObjectHelper page(m_data->pages[size_t(index)]);
        QList<PdfPageImage> images;
        // Goes by the resources, not the content stream: an image listed there but never drawn is
        // included, unlike in pageDrawing.
        for (auto &[name, image] : page.getImages()) {
            Q_UNUSED(name);
            QPDFObjectHandle dict = image.getDict();
            PdfPageImage info;
            info.width = int(dict.getKey("/Width").getIntValue());
            info.height = int(dict.getKey("/Height").getIntValue());
            QPDFObjectHandle filter = dict.getKey("/Filter");
            if (filter.isName())
                info.filters << QString::fromStdString(filter.getName());
            else if (filter.isArray()) {
                for (QPDFObjectHandle item : filter.getArrayAsVector()) {
                    if (item.isName())
                        info.filters << QString::fromStdString(item.getName());
                }
            }
            const std::shared_ptr<Buffer> raw = image.getRawStreamData();
            // A deep copy, because the buffer is released at the end of each pass.
            info.encodedData = QByteArray(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()));
            images << info;
        }
        return images;
    });
}

namespace {

// The one plain JPEG of `drawing`, upright, with each edge within `margin` of `box`'s.
PdfPageJpeg onlyJpegWithin(const PdfPageDrawing &drawing, const QRectF &box, double margin)
{
    const QList<PdfDrawnImage> &images = drawing.images;
    // The box's sides must be positive because the result divides by them.
    if (!drawing.onlyPlacedImages || images.size() != 1 || !(box.width() > 0) || !(box.height() > 0))
        return {};
    const PdfDrawnImage &image = images.first();
    const QTransform &m = image.placement;
    // No rotation or skew, and positive scales, so the image is neither mirrored nor upside down
    // and its stored rows run down the page.
    if (!image.plainJpeg || m.m12() != 0 || m.m21() != 0 || !(m.m11() > 0) || !(m.m22() > 0))
        return {};
    // In user space, y grows upwards: top() is the lower edge, bottom() the upper one.
    const QRectF placed(m.dx(), m.dy(), m.m11(), m.m22());
    // Each edge is compared on its own, so an image of the right size in the wrong place fails.
    const bool covers = std::abs(placed.left() - box.left()) <= margin && std::abs(placed.top() - box.top()) <= margin
        && std::abs(placed.right() - box.right()) <= margin && std::abs(placed.bottom() - box.bottom()) <= margin;
    if (!covers)
        return {};
    // Turns y around to run downwards from the box's upper edge. With a box of 600 by 800 at the
    // origin and an image from y = 2 to 798, y is (800 - 798) / 800 = 0.0025 and the height 796 /
    // 800 = 0.995.
    return {image.jpegData,
        QRectF((placed.left() - box.left()) / box.width(), (box.bottom() - placed.bottom()) / box.height(),
            placed.width() / box.width(), placed.height() / box.height())};
}

} // namespace

QByteArray PdfPageDrawing::onlyJpegOver(const QRectF &box) const
{
    // The tolerance is a hundredth of a user-space unit, which absorbs rounding in the placement
    // numbers.
    return onlyJpegWithin(*this, box, 0.01).jpeg;
}

PdfPageJpeg PdfPageDrawing::onlyJpegAcross(const QRectF &box, QSize pixels) const
{
    // Half of the smaller pixel side: 600 by 800 units at 1200 by 1600 pixels give 0.25 units.
    // Counting at least one pixel avoids a division by zero for an empty size.
    const double margin
        = 0.5 * std::min(box.width() / std::max(1, pixels.width()), box.height() / std::max(1, pixels.height()));
    return onlyJpegWithin(*this, box, margin);
}

PdfPageDrawing PdfDocument::pageDrawing(int index) const
{
    // Checked outside the try block, so a bad index reaches the caller as an error while
    // unreadable content gives an empty drawing with both flags false.
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    try {
        return guarded(PdfError::Kind::invalidDocument, [&] {
            QPDFPageObjectHelper page(m_data->pages[size_t(index)]);
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            // Without a resource dictionary the walker gets a null object, and the first "Do" then
            // marks the page as drawing something else.
            DrawingWalker walker(resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle::newNull());
            page.parseContents(&walker);
            return walker.drawing();
        });
    } catch (const PdfError &) {
        // Content that cannot be read says nothing about what the page draws.
        return {};
    }
}

bool PdfDocument::holdsOversizedImage(int index) const
{
    if (index < 0 || index >= pageCount())
        return false;
    return PdfPageImageJudgement::isTooLarge(m_data->pages[size_t(index)]);
}

QString PdfDocument::version() const
{
    return guarded(
        PdfError::Kind::invalidDocument, [&] { return QString::fromStdString(m_data->pdf->getPDFVersion()); });
}

bool PdfDocument::hasAnnotations() const
{
    return guarded(PdfError::Kind::invalidDocument, [&] {
        for (const QPDFObjectHandle &page : m_data->pages) {
            QPDFObjectHandle annotations = QPDFObjectHandle(page).getKey("/Annots");
            // An empty array does not count as having annotations.
            if (annotations.isArray() && annotations.getArrayNItems() > 0)
                return true;
        }
        return false;
    });
}

bool PdfDocument::allowsModification() const
{
    return guarded(PdfError::Kind::invalidDocument, [&] { return m_data->pdf->allowModifyOther(); });
}

void PdfDocument::writeFlattenedCopy(PdfOutputFile &output)
{
    guarded(PdfError::Kind::writeFailed, [&] {
        // The order matters: flattening draws the appearance streams that exist, so fields without
        // one need theirs generated first or their values would be missing from the page.
        QPDFAcroFormDocumentHelper forms(*m_data->pdf);
        if (forms.hasAcroForm())
            forms.generateAppearancesIfNeeded();
        // This changes the opened document itself, which all copies of this PdfDocument share. It
        // stays flattened even when the write below fails.
        QPDFPageDocumentHelper(*m_data->pdf).flattenAnnotations();
    });
    // The writer's defaults pass compressed streams through unchanged and run the filters
    // that fill in the generated appearances.
    QpdfSupport::write(*m_data->pdf, output, [](QPDFWriter &writer) { writer.setPreserveEncryption(false); });
}
