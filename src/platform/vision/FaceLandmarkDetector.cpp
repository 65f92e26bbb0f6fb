#include "platform/vision/FaceLandmarkDetector.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include <dlib/image_processing.h>
#include <dlib/image_transforms.h>
#include <dlib/serialize.h>

#include "platform/vision/DlibFaceDetector.h"
#include "platform/vision/HeadPose.h"

namespace {

// The predictor is read once per file and only read afterwards, so every thread shares it.
std::shared_ptr<const dlib::shape_predictor> predictor(const QString &path, QString &error, bool load)
{
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const dlib::shape_predictor>> loaded;
    const std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second;
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("landmark model not found: ") + path;
        return nullptr;
    }
    if (!load)
        return nullptr;
    try {
        auto model = std::make_shared<dlib::shape_predictor>();
        dlib::deserialize(path.toStdString()) >> *model;
        if (model->num_parts() != 68) {
            error = QStringLiteral("landmark model has %1 points, not 68: ").arg(model->num_parts()) + path;
            return nullptr;
        }
        loaded.emplace(path, model);
        return model;
    } catch (const std::exception &caught) {
        error = QStringLiteral("landmark model unreadable: ") + QString::fromLocal8Bit(caught.what());
        return nullptr;
    }
}

dlib::array2d<dlib::rgb_pixel> rgbPixels(const QImage &rgb)
{
    dlib::array2d<dlib::rgb_pixel> pixels(rgb.height(), rgb.width());
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            pixels[y][x] = dlib::rgb_pixel(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
    }
    return pixels;
}

dlib::array2d<unsigned char> greyPixels(const QImage &grey)
{
    dlib::array2d<unsigned char> pixels(grey.height(), grey.width());
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), &pixels[y][0]);
    return pixels;
}

VisionFaceLandmarks::Region region(const std::vector<QPointF> &points, int first, int last)
{
    return std::vector<QPointF>(points.begin() + first, points.begin() + last + 1);
}

} // namespace

QString FaceLandmarkDetector::defaultModelPath()
{
    return QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
}

FaceLandmarkDetector::Result FaceLandmarkDetector::detect(const QImage &image, bool upsampled, const QString &modelPath)
{
    Result result;
    if (image.isNull()) {
        result.error = QStringLiteral("no image");
        return result;
    }
    try {
        const int width = image.width();
        const int height = image.height();
        const double reduction = std::min(1.0, double(detectionSide) / std::max(width, height));
        QImage copy = image.convertToFormat(QImage::Format_RGB888);
        if (reduction < 1)
            copy = copy.scaled(std::max(1, int(std::lround(width * reduction))),
                           std::max(1, int(std::lround(height * reduction))), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB888);
        dlib::array2d<dlib::rgb_pixel> pixels = rgbPixels(copy);
        double factor = double(copy.width()) / width;
        if (upsampled) {
            dlib::pyramid_up(pixels);
            factor *= 2;
        }
        std::vector<dlib::rect_detection> found;
        DlibFaceDetector::threadDetector()(pixels, found, minimumScore);
        // The model takes seconds to read, so a photo without faces never waits for it; but a
        // missing model fails every request alike.
        const std::shared_ptr<const dlib::shape_predictor> shapes = predictor(modelPath, result.error, !found.empty());
        if (!shapes && !result.error.isEmpty())
            return result;

        const dlib::array2d<unsigned char> grey = greyPixels(image.convertToFormat(QImage::Format_Grayscale8));
        for (const dlib::rect_detection &detection : found) {
            const dlib::rectangle &box = detection.rect;
            const double left = box.left() / factor;
            const double top = box.top() / factor;
            const double right = (box.right() + 1) / factor;
            const double bottom = (box.bottom() + 1) / factor;
            if (!(right > left) || !(bottom > top))
                continue;
            const dlib::full_object_detection shape = (*shapes)(grey,
                dlib::rectangle(long(std::lround(left)), long(std::lround(top)), long(std::lround(right)) - 1,
                    long(std::lround(bottom)) - 1));
            if (shape.num_parts() != 68)
                continue;

            VisionFaceObservation face;
            const double boxWidth = right - left;
            const double boxHeight = bottom - top;
            face.boundingBox = QRectF(left / width, (height - bottom) / height, boxWidth / width, boxHeight / height);
            face.confidence = 0.5 + 0.5 * std::tanh(detection.detection_confidence);
            std::vector<QPointF> pixelsAt, normalised;
            for (unsigned long i = 0; i < shape.num_parts(); ++i) {
                const QPointF at(shape.part(i).x() + 0.5, shape.part(i).y() + 0.5);
                pixelsAt.push_back(at);
                normalised.emplace_back((at.x() - left) / boxWidth, (bottom - at.y()) / boxHeight);
            }
            face.yaw = HeadPose::yaw(
                {pixelsAt[30], pixelsAt[8], pixelsAt[36], pixelsAt[45], pixelsAt[48], pixelsAt[54]}, image.size());
            VisionFaceLandmarks landmarks;
            landmarks.faceContour = region(normalised, 0, 16);
            landmarks.leftEyebrow = region(normalised, 17, 21);
            landmarks.rightEyebrow = region(normalised, 22, 26);
            landmarks.noseCrest = region(normalised, 27, 30);
            landmarks.nose = region(normalised, 31, 35);
            landmarks.leftEye = region(normalised, 36, 41);
            landmarks.rightEye = region(normalised, 42, 47);
            landmarks.outerLips = region(normalised, 48, 59);
            landmarks.innerLips = region(normalised, 60, 67);
            face.landmarks = std::move(landmarks);
            result.faces.push_back(std::move(face));
        }
        result.succeeded = true;
    } catch (const std::exception &caught) {
        result.faces.clear();
        result.error = QString::fromLocal8Bit(caught.what());
    }
    return result;
}
