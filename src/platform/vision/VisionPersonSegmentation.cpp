// People without a model: GrabCut on a copy of at most 512 pixels, seeded by the faces found.
// Each face is sure foreground, its head and a band below it (neck, shoulders and body) are
// probable foreground, and the rest is probable background.

#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"

namespace {

constexpr int personWorkingSide = 512;

cv::Rect pixelBox(double left, double top, double right, double bottom, const cv::Size &size)
{
    const int x0 = std::clamp(int(std::floor(left * size.width)), 0, size.width);
    const int y0 = std::clamp(int(std::floor(top * size.height)), 0, size.height);
    const int x1 = std::clamp(int(std::ceil(right * size.width)), 0, size.width);
    const int y1 = std::clamp(int(std::ceil(bottom * size.height)), 0, size.height);
    return cv::Rect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

} // namespace

std::optional<VisionPixelBuffer> VisionImageRequestHandler::performPersonSegmentation(
    const std::vector<QRectF> &faceBoxes) const
{
    if (m_image.isNull() || faceBoxes.empty())
        return std::nullopt;
    try {
        const cv::Mat rgb = OpenCvImages::reducedRgbMatrix(m_image, personWorkingSide);
        if (rgb.cols < 8 || rgb.rows < 8)
            return std::nullopt;
        cv::Mat mask(rgb.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
        std::vector<cv::Rect> sure;
        for (const QRectF &face : faceBoxes) {
            const double w = face.width();
            const double h = face.height();
            if (!(w > 0) || !(h > 0))
                continue;
            const double centre = face.center().x();
            // The body below the face: about two and a half face widths wide, to the bottom.
            mask(pixelBox(centre - 1.25 * w, face.bottom(), centre + 1.25 * w, 1.0, rgb.size())).setTo(cv::GC_PR_FGD);
            // Head with hair.
            mask(pixelBox(
                     face.left() - 0.25 * w, face.top() - 0.45 * h, face.right() + 0.25 * w, face.bottom(), rgb.size()))
                .setTo(cv::GC_PR_FGD);
            sure.push_back(pixelBox(face.left() + 0.15 * w, face.top() + 0.15 * h, face.right() - 0.15 * w,
                face.bottom() - 0.05 * h, rgb.size()));
        }
        bool anySure = false;
        for (const cv::Rect &box : sure) {
            if (box.area() > 0) {
                mask(box).setTo(cv::GC_FGD);
                anySure = true;
            }
        }
        if (!anySure)
            return std::nullopt;

        // Repeatable results: GrabCut's models start from OpenCV's per-thread random state.
        cv::theRNG() = cv::RNG(0x5e9);
        cv::Mat background, foreground;
        cv::grabCut(rgb, mask, cv::Rect(), background, foreground, 3, cv::GC_INIT_WITH_MASK);
        cv::Mat person = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        cv::morphologyEx(person, person, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));

        return OpenCvImages::oneComponentBuffer(person);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
