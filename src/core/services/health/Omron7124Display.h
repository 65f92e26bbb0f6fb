#pragma once

#include <QImage>
#include <QRectF>

#include <optional>
#include <vector>

#include "core/services/health/BloodPressureOCR.h"
#include "core/services/health/GrayImage.h"
#include "platform/image/ImageOrientation.h"
#include "platform/vision/TextRecognizer.h"

// The layout of one monitor model: its model text and a column of three row labels beside
// the display. Boxes are normalised with the origin at the bottom-left corner, in the frame of
// the photo shown upright.
struct Omron7124Display
{
    ImageOrientation orientation = ImageOrientation::Up;
    QRectF model;
    std::vector<QRectF> labels; // systolic, diastolic, pulse

    // The working picture: the longer side brought to 1600 pixels, enlarged at most twice.
    static std::optional<QImage> thumbnail(const QImage &image);
    static std::optional<Omron7124Display> locate(const QImage &image);
    static std::optional<Omron7124Display> locate(const std::vector<TextRecognizer::RecognizedLine> &lines);
    // Systolic, diastolic and pulse read from the grayscale picture of the upright photo.
    std::optional<std::vector<std::int64_t>> readings(const GrayImage &image) const;
};

namespace BloodPressureOCR {

// The layout attempt: none when this is not the monitor, an empty guess with the photo's turn
// when it is but cannot be read.
std::optional<Guess> omron7124Guess(const QImage &image, bool correctOrientation);

} // namespace BloodPressureOCR
