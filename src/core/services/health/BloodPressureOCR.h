#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/services/health/GrayImage.h"
#include "platform/image/ImageOrientation.h"
#include "platform/threading/CancellationToken.h"
#include "platform/vision/TextRecognizer.h"
#include "platform/vision/VisionRectangleObservation.h"

// Reads a blood-pressure monitor's display from a photo through a chain of attempts, from the
// layout of one known monitor to plain text recognition. Nothing throws but a cancelled
// synchronous reading; every function may run on any thread.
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
// with `reply` on the main thread, unless `receiver` is gone by then. A cancelled reading stops
// between its attempts and answers with nothing found.
void guess(const QImage &image, ImageOrientation orientation, bool correctOrientation, QObject *receiver,
    std::function<void(const Guess &)> reply, const CancellationToken &cancellation = CancellationToken());
void singleReading(const QImage &image, ImageOrientation orientation, QObject *receiver,
    std::function<void(std::optional<std::int64_t>)> reply,
    const CancellationToken &cancellation = CancellationToken());

// The chain on an upright photo, synchronously. Throws CancellationError between attempts once
// `cancellation` is cancelled.
Guess makeGuess(
    const QImage &image, bool correctOrientation, const CancellationToken &cancellation = CancellationToken());
// The one number an upright photo shows, synchronously; cancelled as makeGuess is.
std::optional<std::int64_t> readSingle(
    const QImage &image, const CancellationToken &cancellation = CancellationToken());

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
std::optional<Guess> rectifiedDisplayGuess(const QImage &image,
    const std::vector<TextRecognizer::RecognizedLine> &lines, const std::vector<VisionRectangleObservation> &panels);

} // namespace BloodPressureOCR
