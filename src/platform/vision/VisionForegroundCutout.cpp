// The subjects of a photo without a model: GrabCut on a copy of at most 1024 pixels, seeded with
// a border band as probable background, the faces given as sure foreground (with a body box below
// each as probable foreground) and the salient regions of a spectral-residual map as probable
// foreground; the mask is brought to full size through a guided filter over the grey image, so its
// edge follows the picture's own edges.

#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>
#include <opencv2/saliency.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>

#include "platform/vision/OpenCvImages.h"

namespace {

constexpr int cutoutWorkingSide = 1024;
constexpr double smallestShare = 0.005;
constexpr double largestShare = 0.995;

cv::Rect scaled(const QRectF &box, const cv::Size &size)
{
    const cv::Rect rect(int(box.x() * size.width), int(box.y() * size.height), int(box.width() * size.width),
        int(box.height() * size.height));
    return rect & cv::Rect(0, 0, size.width, size.height);
}

} // namespace

std::optional<VisionPixelBuffer> VisionImageRequestHandler::performForegroundCutoutMask(
    const std::vector<QRectF> &faceBoxes) const
{
    if (m_image.isNull() || m_image.width() < 16 || m_image.height() < 16)
        return std::nullopt;
    try {
        const cv::Mat rgb = OpenCvImages::reducedRgbMatrix(m_image, cutoutWorkingSide);
        cv::Scalar mean, deviation;
        cv::meanStdDev(rgb, mean, deviation);
        if (std::max({deviation[0], deviation[1], deviation[2]}) < 2)
            return std::nullopt;

        cv::Mat mask(rgb.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
        // Salient regions: the spectral-residual map, smoothed, above Otsu's threshold.
        cv::Ptr<cv::saliency::StaticSaliencySpectralResidual> saliency
            = cv::saliency::StaticSaliencySpectralResidual::create();
        cv::Mat saliencyMap;
        if (saliency->computeSaliency(rgb, saliencyMap)) {
            cv::Mat map8;
            saliencyMap.convertTo(map8, CV_8U, 255);
            cv::GaussianBlur(map8, map8, cv::Size(0, 0), std::max(2.0, rgb.cols / 100.0));
            cv::Mat salient;
            cv::threshold(map8, salient, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
            mask.setTo(cv::GC_PR_FGD, salient);
        }
        for (const QRectF &face : faceBoxes) {
            const cv::Rect box = scaled(face, rgb.size());
            if (box.empty())
                continue;
            const cv::Rect body = cv::Rect(box.x - box.width / 2, box.y + box.height, box.width * 2, rgb.rows)
                & cv::Rect(0, 0, rgb.cols, rgb.rows);
            mask(body).setTo(cv::GC_PR_FGD);
            mask(box).setTo(cv::GC_FGD);
        }
        const int band = std::max(2, std::min(rgb.cols, rgb.rows) / 40);
        mask.rowRange(0, band).setTo(cv::GC_PR_BGD);
        mask.colRange(0, band).setTo(cv::GC_PR_BGD);
        mask.colRange(rgb.cols - band, rgb.cols).setTo(cv::GC_PR_BGD);
        // A subject may stand on the bottom edge; the top and side bands hold only where no face
        // asked for foreground.
        if (faceBoxes.empty())
            mask.rowRange(rgb.rows - band, rgb.rows).setTo(cv::GC_PR_BGD);
        if (cv::countNonZero((mask == cv::GC_PR_FGD) | (mask == cv::GC_FGD)) == 0)
            return std::nullopt;

        // Repeatable results: GrabCut's models start from OpenCV's per-thread random state.
        cv::theRNG() = cv::RNG(0xc07);
        cv::Mat background, foreground;
        cv::grabCut(rgb, mask, cv::Rect(), background, foreground, 4, cv::GC_INIT_WITH_MASK);
        cv::Mat region = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        cv::morphologyEx(region, region, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
        const double share = double(cv::countNonZero(region)) / double(region.total());
        if (share < smallestShare || share > largestShare)
            return std::nullopt;

        // Full size: the working mask scaled up, then a guided filter over the grey picture.
        const cv::Mat grey = OpenCvImages::greyMatrix(m_image);
        cv::Mat soft;
        region.convertTo(soft, CV_32F, 1.0 / 255);
        cv::resize(soft, soft, grey.size(), 0, 0, cv::INTER_LINEAR);
        cv::Mat guide;
        grey.convertTo(guide, CV_32F, 1.0 / 255);
        const int radius = std::max(2, std::max(grey.cols, grey.rows) / 256);
        cv::Mat filtered;
        cv::ximgproc::guidedFilter(guide, soft, filtered, radius, 1e-3);
        cv::Mat result;
        filtered.convertTo(result, CV_8U, 255);
        return OpenCvImages::oneComponentBuffer(result);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
