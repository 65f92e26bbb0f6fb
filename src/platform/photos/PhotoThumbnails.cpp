#include "platform/photos/PhotoThumbnails.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace PhotoThumbnails {

QImage aspectFill(const QString &path, QSize target)
{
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
