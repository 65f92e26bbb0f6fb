#include "platform/photos/PhotoThumbnails.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/media/MediaModuleInterface.h"
#include "platform/modules/ModuleLibrary.h"

#include <algorithm>
#include <cmath>

namespace PhotoThumbnails {

namespace {

unsigned char *allocateFrame(void *context, int width, int height, int *stride)
{
    auto *image = static_cast<QImage *>(context);
    *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    *stride = int(image->bytesPerLine());
    return image->bits();
}

QImage videoFrame(const QString &path, QSize target)
{
    const auto function = ModuleLibrary::function<OrvantaMediaFirstFrameFunction>(
        QStringLiteral("liborvanta-media.so"), orvantaMediaFirstFrameSymbol);
    QImage frame;
    if (!function || !function(QFile::encodeName(path).constData(), 0, &allocateFrame, &frame))
        return {};
    if (frame.width() <= target.width() && frame.height() <= target.height())
        return frame;
    const QSize covering = frame.size().scaled(target, Qt::KeepAspectRatioByExpanding);
    if (covering.width() >= frame.width())
        return frame;
    return frame.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

bool isVideoFile(const QString &path)
{
    static const QStringList suffixes {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("3gp"), QStringLiteral("3g2")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

QImage aspectFill(const QString &path, QSize target)
{
    if (isVideoFile(path))
        return target.isEmpty() ? QImage() : videoFrame(path, target);
    if (!SharedImageProcessingContext::isWithinFileLimit(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || target.isEmpty())
        return {};
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = turned ? size.transposed() : size;
    const double factor
        = std::min(1.0, std::max(double(target.width()) / upright.width(), double(target.height()) / upright.height()));
    if (factor < 1.0) {
        const QSize scaled(std::max(1, int(std::lround(size.width() * factor))),
            std::max(1, int(std::lround(size.height() * factor))));
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    return image;
}

} // namespace PhotoThumbnails
