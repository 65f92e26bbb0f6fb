#include "platform/vision/FaceRectangleDetector.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/vision/DlibFaceDetector.h"

dlib::frontal_face_detector &DlibFaceDetector::threadDetector()
{
    // Reading the detector's model takes far longer than copying it, so it is read once.
    static const dlib::frontal_face_detector model = dlib::get_frontal_face_detector();
    thread_local dlib::frontal_face_detector detector = model;
    return detector;
}

namespace {

QImage detectionImage(const QImage &image)
{
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const QSize size = FaceRectangleDetector::detectionSize(image.size());
    if (size == image.size())
        return rgb;
    return rgb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

} // namespace

QSize FaceRectangleDetector::detectionSize(QSize size)
{
    const int shortSide = std::min(size.width(), size.height());
    const int longSide = std::max(size.width(), size.height());
    if (shortSide <= 0 || shortSide >= minimumShortSide)
        return size;
    const double factor
        = std::min(double(minimumShortSide) / double(shortSide), double(maximumEnlargedLongSide) / double(longSide));
    if (factor <= 1)
        return size;
    return {std::max(1, int(std::ceil(size.width() * factor))), std::max(1, int(std::ceil(size.height() * factor)))};
}

QRectF FaceRectangleDetector::normalizedBox(long left, long top, long right, long bottom, QSize imageSize)
{
    if (imageSize.isEmpty())
        return {};
    const double width = imageSize.width();
    const double height = imageSize.height();
    const double x0 = std::clamp(double(left), 0.0, width);
    const double y0 = std::clamp(double(top), 0.0, height);
    const double x1 = std::clamp(double(right) + 1, 0.0, width);
    const double y1 = std::clamp(double(bottom) + 1, 0.0, height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return QRectF(x0 / width, y0 / height, (x1 - x0) / width, (y1 - y0) / height);
}

std::optional<std::vector<QRectF>> FaceRectangleDetector::detect(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    try {
        const QImage rgb = detectionImage(image);
        if (rgb.isNull())
            return std::nullopt;
        dlib::array2d<dlib::rgb_pixel> pixels(rgb.height(), rgb.width());
        for (int y = 0; y < rgb.height(); ++y) {
            const uchar *line = rgb.constScanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                pixels[y][x] = dlib::rgb_pixel(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
        }
        const std::vector<dlib::rectangle> faces = DlibFaceDetector::threadDetector()(pixels);
        std::vector<QRectF> boxes;
        boxes.reserve(faces.size());
        for (const dlib::rectangle &face : faces) {
            const QRectF box = normalizedBox(face.left(), face.top(), face.right(), face.bottom(), rgb.size());
            if (!box.isEmpty())
                boxes.push_back(box);
        }
        return boxes;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
