/*
 * Draws pages as opaque pictures along two paths. Pages of the opened document go through
 * checkDrawable() to PdfRendererProcesses, and render() then blends the result onto white. A page
 * that is just a JPEG is handled by static functions in this process, which decode it or rewrite
 * its data and need no opened document. The constructor fills m_document and m_pageSizes, from
 * which later calls answer size questions and check indexes without asking a renderer. Both paths
 * add to the same process-wide counters once a page has succeeded.
 */
#include "platform/pdf/PdfPageRenderer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include <sys/stat.h>

#include "platform/image/ImageEncoder.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/JpegRequantizer.h"
#include "platform/pdf/PdfError.h"

namespace {

// Atomic because drawing calls on several threads add to them. A page drawn by Qt Pdf counts in
// both, a JPEG page in renderedPages alone.
std::atomic<qint64> renderedPages {0};
std::atomic<qint64> qtPdfPages {0};

} // namespace

// As QPainter's source-over does, in place.
QImage PdfPageRenderer::onWhite(QImage drawn)
{
    const QImage::Format format = drawn.format();
    // Already opaque: nothing shows through.
    if (format == QImage::Format_RGB32)
        return drawn;
    // The row blending below works on 32-bit QRgb pixels, so a picture in another layout, such as
    // RGBA8888, is painted onto a new white page instead.
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied) {
        QImage page(drawn.size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.drawImage(0, 0, drawn);
        painter.end();
        return page;
    }
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < drawn.height(); ++y) {
        // scanLine() detaches a shared picture first, so other copies of it keep their
        // transparency. The same row is both source and destination.
        auto *line = reinterpret_cast<QRgb *>(drawn.scanLine(y));
        ImageEncoder::putRowOnWhite(line, line, drawn.width(), premultiplied);
    }
    // Relabels the pixels without converting them, which works because these formats are all 32
    // bits wide. It has to follow the blending: relabelled earlier, transparent pixels would show
    // their bare colour.
    drawn.reinterpretAsFormat(QImage::Format_RGB32);
    return drawn;
}

PdfPageRenderer::PdfPageRenderer(const QString &path, const QString &password)
{
    const QFileInfo file(path);
    struct stat status
    {
    };
    if (!file.isFile() || ::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &status) != 0)
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("not a file: ") + path);
    // Absolute, so that a later change of working directory does not point the document at another
    // file.
    m_document.path = file.absoluteFilePath();
    m_document.password = password;
    // Whole nanoseconds: 3 s and 500000000 ns give 3500000000. The 64-bit cast comes before the
    // multiplication.
    m_document.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    m_document.size = qint64(status.st_size);
    m_pageSizes = PdfRendererProcesses::open(m_document);
}

PdfPageRenderer::~PdfPageRenderer() = default;

int PdfPageRenderer::pageCount() const
{
    return int(m_pageSizes.size());
}

QSizeF PdfPageRenderer::pageSize(int index) const
{
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    return m_pageSizes[index];
}

QImage PdfPageRenderer::render(int index, QSize pixelSize) const
{
    // Qt Pdf draws onto a transparent picture; pages are white paper.
    return onWhite(renderUnpapered(index, pixelSize));
}

QImage PdfPageRenderer::renderJpegPage(const QByteArray &jpeg, QSize pixelSize)
{
    if (pixelSize.isEmpty() || pixelSize.width() > maximumPixelSide || pixelSize.height() > maximumPixelSide)
        return {};
    // Grey and colour JPEGs straight into 32-bit pixels; Qt's reader for the other forms.
    QImage picture = JpegDecoder::decode(jpeg, pixelSize);
    // A null picture means either a form the decoder does not take or a failure, so Qt's reader
    // gets a try within the same memory bound.
    if (picture.isNull()) {
        // Qt's reader would hold the same buffer as ours.
        if (JpegDecoder::exceedsDecodingBound(jpeg))
            return {};
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        // As a PDF viewer draws it: no EXIF turn, no embedded colour profile.
        reader.setAutoTransform(false);
        // Set before read(), so the reader can scale while it decodes.
        if (reader.size() != pixelSize)
            reader.setScaledSize(pixelSize);
        picture = reader.read();
        if (picture.isNull())
            return {};
        picture.setColorSpace(QColorSpace());
    }
    // Whatever size the decoder chose, the caller gets exactly pixelSize, with the proportions
    // given up if they differ.
    if (picture.size() != pixelSize)
        picture = picture.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ++renderedPages;
    return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

QImage PdfPageRenderer::renderJpegPage(const QByteArray &jpeg, QSize pixelSize, const QRectF &placed)
{
    const QRectF whole(0, 0, 1, 1);
    constexpr double exact = 1e-9;
    // The fractions come from floating-point arithmetic, so an edge at 0.9999999999 still counts
    // as the page's edge, while one at 0.999 does not.
    const bool wholePage = std::abs(placed.left()) < exact && std::abs(placed.top()) < exact
        && std::abs(placed.right() - 1) < exact && std::abs(placed.bottom() - 1) < exact;
    // Written as !(width > 0) so that NaN is refused too; a test for width <= 0 would let it
    // through.
    if (pixelSize.isEmpty() || pixelSize.width() > maximumPixelSide || pixelSize.height() > maximumPixelSide
        || !(placed.width() > 0) || !(placed.height() > 0) || !placed.intersects(whole))
        return {};
    // From page fractions to pixels: a JPEG placed at (0.1, 0.2) with size 0.5 by 0.5 on a 1000 by
    // 2000 picture covers 500 by 1000 pixels from (100, 400).
    const QRectF target(placed.left() * pixelSize.width(), placed.top() * pixelSize.height(),
        placed.width() * pixelSize.width(), placed.height() * pixelSize.height());
    QImage picture = JpegDecoder::decodeReducedOnWhite(jpeg, pixelSize, target);
    // Enlarged, or in a form of its own: the whole page only, as above.
    if (picture.isNull())
        return wholePage ? renderJpegPage(jpeg, pixelSize) : QImage();
    // Reached just for a reduction; the whole-page fallback above has counted its own page.
    ++renderedPages;
    return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

qint64 PdfPageRenderer::jpegPageBytes(const QByteArray &jpeg, QSize pixelSize)
{
    // Four bytes a pixel: 1000 by 1400 takes 5600000 bytes plus the decoder's buffer. The product
    // is 64-bit because 30000 by 30000 would already overflow an int, and a negative side counts
    // as 0.
    return qint64(std::max(0, pixelSize.width())) * std::max(0, pixelSize.height()) * 4
        + JpegDecoder::bufferBytes(jpeg);
}

QByteArray PdfPageRenderer::requantizedJpegPage(const QByteArray &jpeg, QSize pixelSize, int qualityPercent)
{
    std::optional<QByteArray> requantized = JpegRequantizer::requantize(jpeg, pixelSize, qualityPercent);
    if (!requantized)
        return {};
    // Counts as a rendered page although no picture was made.
    ++renderedPages;
    return std::move(*requantized);
}

qint64 PdfPageRenderer::pagesRendered()
{
    return renderedPages.load();
}

qint64 PdfPageRenderer::pagesDrawnByQtPdf()
{
    return qtPdfPages.load();
}

qint64 PdfPageRenderer::largestJpegBufferBytesAtOnce()
{
    return JpegDecoder::largestBufferBytesAtOnce();
}

QImage PdfPageRenderer::renderUnpapered(int index, QSize pixelSize) const
{
    checkDrawable(index, pixelSize);
    QImage drawn = PdfRendererProcesses::render(m_document, index, pixelSize, m_cancellation);
    // Reached after a successful drawing, so a page that threw or was cancelled is not counted.
    ++renderedPages;
    ++qtPdfPages;
    return drawn;
}

void PdfPageRenderer::renderUnpapered(int index, QSize pixelSize, const std::function<void(const QImage &)> &use) const
{
    checkDrawable(index, pixelSize);
    PdfRendererProcesses::render(
        m_document, index, pixelSize,
        [&](const QImage &drawn) {
            // Counted before the picture is lent out, so the page stays counted even if `use`
            // throws.
            ++renderedPages;
            ++qtPdfPages;
            use(drawn);
        },
        m_cancellation);
}

void PdfPageRenderer::checkDrawable(int index, QSize pixelSize) const
{
    // Checked before any renderer process is asked. Valid indexes run from 0 to pageCount() - 1,
    // and sides from 1 to maximumPixelSide; isEmpty() also catches negative sides.
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("no page %1").arg(index));
    if (pixelSize.isEmpty() || pixelSize.width() > maximumPixelSide || pixelSize.height() > maximumPixelSide)
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("unsupported picture size"));
}

QImage PdfPageRenderer::render(int index, double scale) const
{
    // Throws for a bad index before any size is worked out, so here the error is pageSize()'s
    // invalidDocument.
    const QSizeF points = pageSize(index);
    const auto side = [scale](double length) {
        const double pixels = std::round(length * scale);
        // 595.28 points at scale 2 give 1191 pixels, and 0.2 points at scale 1 give 1. An
        // oversized side stops at maximumPixelSide + 1, which fits an int and is still refused by
        // checkDrawable() instead of being drawn smaller. Infinity and NaN become 0, an empty size
        // that is refused as well.
        return std::isfinite(pixels) ? int(std::clamp(pixels, 1.0, double(maximumPixelSide + 1))) : 0;
    };
    return render(index, QSize(side(points.width()), side(points.height())));
}
