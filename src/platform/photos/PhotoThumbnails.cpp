#include "platform/photos/PhotoThumbnails.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRect>

#include "platform/image/PngRegionDecoder.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/media/MediaModuleInterface.h"
#include "platform/modules/ModuleLibrary.h"

#include <algorithm>
#include <cmath>

namespace PhotoThumbnails {

namespace {

// A fill thumbnail keeps at most this many times its box on each side.
constexpr int fillExcess = 3;
// Pictures of more pixels than this (16 MB decoded) are not decoded whole where that can be helped.
constexpr qint64 regionDecodingPixels = 4'000'000;

// What is kept of a picture scaled to cover `target`: all of it, or its middle, as much as the
// box shown by aspect fill, and some, would ever show.
QRect keptOf(QSize scaled, QSize target, FillExtent extent)
{
    if (extent == FillExtent::whole)
        return QRect(QPoint(0, 0), scaled);
    const QSize kept(std::min(scaled.width(), std::max(1, target.width()) * fillExcess),
        std::min(scaled.height(), std::max(1, target.height()) * fillExcess));
    return QRect(QPoint((scaled.width() - kept.width()) / 2, (scaled.height() - kept.height()) / 2), kept);
}

unsigned char *allocateFrame(void *context, int width, int height, int *stride)
{
    auto *image = static_cast<QImage *>(context);
    *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    *stride = int(image->bytesPerLine());
    return image->bits();
}

QImage videoFrame(const QString &path, QSize target, FillExtent extent)
{
    const auto function = ModuleLibrary::function<OrvantaMediaFirstFrameFunction>(
        QStringLiteral("liborvanta-media.so"), orvantaMediaFirstFrameSymbol);
    QImage frame;
    if (!function || !function(QFile::encodeName(path).constData(), 0, &allocateFrame, &frame))
        return {};
    const QSize covering = frame.size().scaled(target, Qt::KeepAspectRatioByExpanding);
    if (covering.width() < frame.width())
        frame = frame.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect kept = keptOf(frame.size(), target, extent);
    return kept.size() == frame.size() ? frame : frame.copy(kept);
}

} // namespace

bool isVideoFile(const QString &path)
{
    static const QStringList suffixes {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("3gp"), QStringLiteral("3g2")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

QImage aspectFill(const QString &path, QSize target, FillExtent extent)
{
    if (isVideoFile(path))
        return target.isEmpty() ? QImage() : videoFrame(path, target, extent);
    if (!SharedImageProcessingContext::isWithinFileLimit(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || target.isEmpty())
        return {};
    // The reader scales and clips the stored picture before it is turned; the middle of the
    // turned picture is the middle of the stored one, its sides exchanged.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize box = turned ? target.transposed() : target;
    const double factor
        = std::min(1.0, std::max(double(box.width()) / size.width(), double(box.height()) / size.height()));
    QSize scaled = size;
    if (factor < 1.0) {
        scaled = QSize(std::max(1, int(std::lround(size.width() * factor))),
            std::max(1, int(std::lround(size.height() * factor))));
        reader.setScaledSize(scaled);
    }
    const QRect kept = keptOf(scaled, box, extent);
    // Qt's PNG reader decodes the whole picture before it scales and clips: a large one is read
    // a row at a time instead.
    if (reader.format() == "png" && reader.transformation() == QImageIOHandler::TransformationNone
        && qint64(size.width()) * size.height() > regionDecodingPixels) {
        if (QImage image = PngRegionDecoder::read(path, scaled, kept); !image.isNull())
            return image;
    }
    if (kept.size() != scaled)
        reader.setScaledClipRect(kept);
    return reader.read();
}

} // namespace PhotoThumbnails
