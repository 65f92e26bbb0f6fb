#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/services/GrayImage.h"
#include "platform/image/ImageOrientation.h"
#include "platform/vision/TextRecognizer.h"
#include "platform/vision/VisionRectangleObservation.h"

// Reads a blood-pressure monitor's display from a photo through a chain of attempts, from the
// layout of one known monitor to plain text recognition. Nothing throws; every static function
// may run on any thread.
namespace BloodPressureOCR {

struct Guess
{
    std::optional<std::int64_t> systolic;
    std::optional<std::int64_t> diastolic;
    std::optional<std::int64_t> pulse;
    std::vector<std::int64_t> candidates;
    bool isConfident = false;
    ImageOrientation photoOrientation = ImageOrientation::Up;

    static Guess empty() { return {}; }
    bool operator==(const Guess &) const = default;
};

// Reads `image` (stored pixels shown under `orientation`) on the thread pool and answers once
// with `reply` on the main thread, unless `receiver` is gone by then.
void guess(const QImage &image, ImageOrientation orientation, bool correctOrientation, QObject *receiver,
    std::function<void(const Guess &)> reply);
void singleReading(const QImage &image, ImageOrientation orientation, QObject *receiver,
    std::function<void(std::optional<std::int64_t>)> reply);

// The chain on an upright photo, synchronously.
Guess makeGuess(const QImage &image, bool correctOrientation);
// The one number an upright photo shows, synchronously.
std::optional<std::int64_t> readSingle(const QImage &image);

// Building blocks shared by the attempts.
std::optional<GrayImage> grayImage(const QImage &image, double maxSide);
QImage prepare(const QImage &image);
std::vector<std::int64_t> readWithVision(const QImage &image);
std::vector<std::int64_t> extractNumbers(const QString &text);

struct TextItem
{
    QString text;
    double x = 0;
    double y = 0;
    double height = 0;
};
// The items in reading order, those below 8 % of the picture's height left out.
std::vector<TextItem> readingOrder(std::vector<TextItem> items);

// The straightened display panel attempt.
std::optional<Guess> rectifiedDisplayGuess(const QImage &image);
// The same on text lines and panel outlines already found in `image`.
std::optional<Guess> rectifiedDisplayGuess(const QImage &image, const std::vector<TextRecognizer::RecognizedLine> &lines,
    const std::vector<VisionRectangleObservation> &panels);

} // namespace BloodPressureOCR
