#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where the watermark text goes; the list is in the order the layout chips show.
enum class ImageWatermarkCorner { topLeading, topTrailing, bottomLeading, bottomTrailing, center, tiled };

// The text colour, and by it the shadow colour.
enum class ImageWatermarkColor { white, black, red, gray };

namespace ImageWatermarkCorners {
QList<ImageWatermarkCorner> all();
QString rawValue(ImageWatermarkCorner corner);
std::optional<ImageWatermarkCorner> fromRawValue(const QString &raw);
QString title(ImageWatermarkCorner corner);
} // namespace ImageWatermarkCorners

namespace ImageWatermarkColors {
QList<ImageWatermarkColor> all();
QString rawValue(ImageWatermarkColor color);
std::optional<ImageWatermarkColor> fromRawValue(const QString &raw);
QString title(ImageWatermarkColor color);
} // namespace ImageWatermarkColors

// One watermark. Opacity and density are clamped by the renderer, not here.
struct ImageWatermarkStyle
{
    QString content;
    ImageWatermarkCorner corner = ImageWatermarkCorner::tiled;
    double opacity = 0.85;
    bool removesMetadata = true;
    ImageWatermarkColor color = ImageWatermarkColor::white;
    double density = 1.0;

    bool operator==(const ImageWatermarkStyle &other) const = default;
};
