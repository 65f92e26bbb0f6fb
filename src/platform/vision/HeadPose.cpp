#include "platform/vision/HeadPose.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <opencv2/calib3d.hpp>

std::optional<double> HeadPose::yaw(const std::array<QPointF, 6> &points, QSize imageSize)
{
    if (imageSize.isEmpty())
        return std::nullopt;
    // A generic head in millimetres: x to the image's right, y up, z towards the camera.
    const std::vector<cv::Point3d> model {
        {0, 0, 0}, {0, -330, -65}, {-225, 170, -135}, {225, 170, -135}, {-150, -150, -125}, {150, -150, -125}};
    std::vector<cv::Point2d> image;
    for (const QPointF &point : points) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return std::nullopt;
        image.emplace_back(point.x(), point.y());
    }
    const double focal = std::max(imageSize.width(), imageSize.height());
    const cv::Matx33d camera(focal, 0, imageSize.width() / 2.0, 0, focal, imageSize.height() / 2.0, 0, 0, 1);
    try {
        cv::Mat rotation, translation;
        if (!cv::solvePnP(model, image, camera, cv::noArray(), rotation, translation, false, cv::SOLVEPNP_ITERATIVE))
            return std::nullopt;
        cv::Matx33d matrix;
        cv::Rodrigues(rotation, matrix);
        // Where the model's forward axis points in the camera's frame (x right, z away from it).
        const double x = matrix(0, 2);
        const double z = matrix(2, 2);
        const double result = std::atan2(x, -z);
        return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
