#include "features/enhancement/imagewatermark/ImageWatermarkService.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageMetadata.h"
#include "platform/image/ImageRenderContext.h"

namespace {

constexpr double kMargin = 28;
constexpr int kShadowBlur = 2;
constexpr double kShadowAlpha = 0.65;
constexpr int kTilePadding = kShadowBlur * 2 + 2;

QColor textColor(ImageWatermarkColor color)
{
    switch (color) {
    case ImageWatermarkColor::white:
        return QColor::fromRgbF(1, 1, 1);
    case ImageWatermarkColor::black:
        return QColor::fromRgbF(0, 0, 0);
    case ImageWatermarkColor::red:
        return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
    case ImageWatermarkColor::gray:
        break;
    }
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

QColor shadowColor(ImageWatermarkColor color)
{
    return color == ImageWatermarkColor::white ? QColor(Qt::black) : QColor(Qt::white);
}

// Qt's fonts come in whole pixel sizes: the text is set at the next whole size and scaled down
// to the fractional one, so 20.38 pixels measure and draw as 20.38, not 20.
struct WatermarkFont
{
    QFont font;
    double scale = 1;
};

WatermarkFont watermarkFont(double pixelSize)
{
    const int whole = std::max(1, static_cast<int>(std::ceil(pixelSize - 1e-9)));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(whole);
    return {font, std::max(pixelSize, 1.0) / whole};
}

// Alpha of `mask` spread by a box blur of `radius`, run twice (near a Gaussian).
std::vector<float> blurredAlpha(const QImage &mask, int radius)
{
    const int w = mask.width();
    const int h = mask.height();
    std::vector<float> a(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[static_cast<size_t>(y) * w + x] = qAlpha(line[x]) / 255.0f;
    }
    std::vector<float> tmp(a.size());
    const float scale = 1.0f / (2 * radius + 1);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int xx = x + k;
                    if (xx >= 0 && xx < w)
                        sum += a[static_cast<size_t>(y) * w + xx];
                }
                tmp[static_cast<size_t>(y) * w + x] = sum * scale;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < h)
                        sum += tmp[static_cast<size_t>(yy) * w + x];
                }
                a[static_cast<size_t>(y) * w + x] = sum * scale;
            }
    }
    return a;
}

// The text with its shadow on a transparent tile, drawn at `scale` pixels to a unit of the
// layout; the text's top left lies at (kTilePadding, kTilePadding) of the tile.
QImage makeTile(const QString &text, const WatermarkFont &font, const QSizeF &textSize, const QColor &color,
    const QColor &shadow, double scale)
{
    const int blur = std::max(1, static_cast<int>(std::lround(kShadowBlur * scale)));
    const int offset = std::max(1, static_cast<int>(std::lround(scale)));
    const QSize size(static_cast<int>(std::ceil(textSize.width())) + 2 * kTilePadding + 1,
        static_cast<int>(std::ceil(textSize.height())) + 2 * kTilePadding + 1);
    QImage textLayer(size, QImage::Format_ARGB32_Premultiplied);
    textLayer.fill(Qt::transparent);
    {
        QPainter painter(&textLayer);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font.font);
        painter.setPen(color);
        painter.translate(kTilePadding, kTilePadding);
        painter.scale(font.scale, font.scale);
        painter.drawText(QPointF(0, QFontMetricsF(font.font).ascent()), text);
    }
    const std::vector<float> spread = blurredAlpha(textLayer.convertToFormat(QImage::Format_ARGB32), blur);
    QImage tile(size, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        const int sy = y - offset;
        for (int x = 0; x < size.width(); ++x) {
            const int sx = x - offset;
            if (sx < 0 || sy < 0)
                continue;
            const float alpha = spread[static_cast<size_t>(sy) * size.width() + sx] * float(kShadowAlpha);
            const int a = std::clamp(static_cast<int>(std::lround(alpha * 255)), 0, 255);
            line[x] = qPremultiply(qRgba(shadow.red(), shadow.green(), shadow.blue(), a));
        }
    }
    QPainter painter(&tile);
    painter.drawImage(0, 0, textLayer);
    return tile;
}

// The x range, in the turned system, where the canvas polygon meets the strip [top, bottom].
std::optional<std::pair<double, double>> stripRange(const QPolygonF &canvas, double top, double bottom)
{
    double low = INFINITY;
    double high = -INFINITY;
    const auto take = [&](double x) {
        low = std::min(low, x);
        high = std::max(high, x);
    };
    for (int i = 0; i < canvas.size(); ++i) {
        const QPointF a = canvas[i];
        const QPointF b = canvas[(i + 1) % canvas.size()];
        if (a.y() >= top && a.y() <= bottom)
            take(a.x());
        for (const double line : {top, bottom})
            if ((a.y() - line) * (b.y() - line) < 0)
                take(a.x() + (b.x() - a.x()) * (line - a.y()) / (b.y() - a.y()));
    }
    if (low > high)
        return std::nullopt;
    return std::pair {low, high};
}

} // namespace

ImageWatermarkService::ImageWatermarkService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QImage ImageWatermarkService::render(const QImage &image, const ImageWatermarkStyle &style)
{
    return render(image, style, RenderOptions {});
}

QImage ImageWatermarkService::render(
    const QImage &image, const ImageWatermarkStyle &style, const RenderOptions &options)
{
    const ImageRenderContext &context = ImageRenderContext::shared();
    if (image.isNull())
        return image;
    const double W = image.width();
    const double H = image.height();
    const QSizeF reference = options.referenceSize.isEmpty() ? QSizeF(W, H) : QSizeF(options.referenceSize);
    const double scale = W / reference.width();
    const Layout measures = layout(reference, style);
    const QString &text = measures.text;
    if (text.isEmpty())
        return context.render(image);
    const double opacity = std::clamp(std::isnan(style.opacity) ? 0.0 : style.opacity, 0.0, 1.0);
    QColor color = textColor(style.color);
    color.setAlphaF(float(opacity));
    const QColor shadow = shadowColor(style.color);
    const bool tiled = style.corner == ImageWatermarkCorner::tiled;
    // The tile is drawn at the canvas's own scale: a preview never draws the full-size text.
    const WatermarkFont font = watermarkFont(measures.fontPixelSize * scale);

    return context.render(image.size(), [&](QPainter &painter) {
        painter.drawImage(QPointF(0, 0), image);
        const QImage tile = makeTile(text, font, measures.textSize * scale, color, shadow, scale);
        const double pad = kTilePadding;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!tiled) {
            painter.drawImage(QPointF(measures.origin.x() * scale - pad, measures.origin.y() * scale - pad), tile);
            return;
        }
        const double sx = measures.step.width() * scale;
        const double sy = measures.step.height() * scale;
        const double D = std::hypot(reference.width(), reference.height()) * scale;
        const double end = 1.5 * D;
        QTransform turn;
        turn.rotateRadians(-std::numbers::pi / 6);
        painter.setTransform(turn, true);
        // The canvas as seen in the turned system, to pass over points whose tile misses it.
        const QPolygonF canvas = turn.inverted().map(QPolygonF(QRectF(0, 0, W, H)));
        const double tileW = tile.width();
        const double tileH = tile.height();
        // Points are taken by index, so passing over some leaves the others where they were.
        for (long row = 0; - D + row * sy < end; ++row) {
            const double y = -D + row * sy;
            long firstColumn = 0;
            double last = end;
            if (options.skipsHiddenPoints) {
                const auto range = stripRange(canvas, y - pad - 1, y - pad + tileH + 1);
                if (!range)
                    continue;
                // Columns whose tile [x - pad, x - pad + tileW] reaches [low, high].
                firstColumn = static_cast<long>(std::max(0.0, std::floor((range->first - tileW + pad - 1 + D) / sx)));
                last = range->second + pad + 1;
            }
            for (long column = firstColumn; - D + column * sx < end && -D + column * sx <= last; ++column)
                painter.drawImage(QPointF(-D + column * sx - pad, y - pad), tile);
        }
    });
}

ImageWatermarkService::Layout ImageWatermarkService::layout(const QSizeF &size, const ImageWatermarkStyle &style)
{
    Layout result;
    result.text = style.content.trimmed();
    const double W = size.width();
    const double H = size.height();
    const bool tiled = style.corner == ImageWatermarkCorner::tiled;
    result.fontPixelSize = std::min(tiled ? std::max(W / 26, 18.0) : std::max(W / 24, 22.0), maximumFontPixelSize);
    const auto measure = [&result] {
        const WatermarkFont font = watermarkFont(result.fontPixelSize);
        const QFontMetricsF metrics(font.font);
        result.textSize = QSizeF(metrics.horizontalAdvance(result.text) * font.scale, metrics.height() * font.scale);
    };
    measure();
    // A long text is set smaller rather than drawn on a tile of unbounded size.
    const double area = result.textSize.width() * result.textSize.height();
    const double shrink = std::min(std::sqrt(maximumTextPixelCount / std::max(area, 1.0)),
        maximumTextWidth / std::max(result.textSize.width(), 1.0));
    if (shrink < 1) {
        result.fontPixelSize *= shrink;
        measure();
    }
    const double tw = result.textSize.width();
    const double th = result.textSize.height();
    if (tiled) {
        const double d = style.density <= 0.4 || std::isnan(style.density) ? 0.4 : std::min(style.density, 2.2);
        result.density = d;
        result.step = QSizeF(
            std::max(std::max(120.0, 1.5 * tw) / d, 1.05 * tw), std::max(std::max(80.0, 3.5 * th) / d, 1.4 * th));
        return result;
    }
    switch (style.corner) {
    case ImageWatermarkCorner::topLeading:
        result.origin = {kMargin, kMargin};
        break;
    case ImageWatermarkCorner::topTrailing:
        result.origin = {W - tw - kMargin, kMargin};
        break;
    case ImageWatermarkCorner::bottomLeading:
        result.origin = {kMargin, H - th - kMargin};
        break;
    case ImageWatermarkCorner::bottomTrailing:
        result.origin = {W - tw - kMargin, H - th - kMargin};
        break;
    default:
        result.origin = {(W - tw) / 2, (H - th) / 2};
        break;
    }
    return result;
}

QString ImageWatermarkService::exportFile(const QString &path, const ImageWatermarkStyle &style) const
{
    const QImage upright = ImageFileRenderer::normalizedImage(path);
    std::optional<ImageMetadata> metadata;
    if (!style.removesMetadata)
        metadata = ImageFileRenderer::metadataWithoutOrientation(path);
    QImage rendered = render(upright, style);
    const QByteArray bytes = ImageEncoder::jpeg(rendered, ImageEncoder::JpegOptions {});
    const QSize size = rendered.size();
    rendered = QImage();
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString output = QDir(m_exporter.directoryPath())
                               .filePath(QStringLiteral("private-watermarked-") + ScratchSpace::newUUIDString()
                                   + QStringLiteral(".jpg"));
    try {
        OutputFile file(output);
        file.write(bytes);
        if (metadata && !metadata->isEmpty()) {
            // The kept metadata must not show the unmarked photo or another size.
            metadata->setExifThumbnail({});
            for (const QString &key : metadata->keys())
                if (key.startsWith(QStringLiteral("Xmp.xmp.Thumbnails")))
                    metadata->remove(key);
            metadata->setValue(QStringLiteral("Exif.Photo.PixelXDimension"), QString::number(size.width()));
            metadata->setValue(QStringLiteral("Exif.Photo.PixelYDimension"), QString::number(size.height()));
            if (!metadata->writeTo(file.temporaryPath()))
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
        }
        file.commit();
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return output;
}

QStringList ImageWatermarkService::exportFiles(const QStringList &paths, const ImageWatermarkStyle &style) const
{
    QStringList outputs;
    try {
        for (const QString &path : paths)
            outputs.append(exportFile(path, style));
    } catch (...) {
        // A failed batch leaves nothing behind.
        for (const QString &output : outputs)
            QFile::remove(output);
        throw;
    }
    return outputs;
}
