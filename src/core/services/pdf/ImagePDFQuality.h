#pragma once

#include <QList>
#include <QString>

#include <optional>

// How each image is prepared before it becomes a PDF page, in declaration order.
enum class ImagePDFQuality {
    suitableForSharing,
    balanced,
    original,
};

namespace ImagePDFQualities {

const QList<ImagePDFQuality> &allCases();
// The stored name ("适合传输", ...); the screen shows `titleKey`'s text instead.
QString rawValue(ImagePDFQuality quality);
// Localization keys of the choice's title and of its hint.
QString titleKey(ImagePDFQuality quality);
QString hintKey(ImagePDFQuality quality);
std::optional<ImagePDFQuality> fromRawValue(const QString &rawValue);
// The longest side after preparation in pixels: 1800, 2560; nothing for `original`.
std::optional<int> maximumPixelSide(ImagePDFQuality quality);
// The JPEG quality (0...1) of the prepared image: 0.75, 0.85; nothing for
// `original`, which keeps the decoded image as it is.
std::optional<double> jpegQuality(ImagePDFQuality quality);

} // namespace ImagePDFQualities
