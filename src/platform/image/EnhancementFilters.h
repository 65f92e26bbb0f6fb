#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The photo adjustment filters: per-pixel kernels over sRGB-encoded floats, run over row strips
// of an 8-bit image in place, so a large photo is never held as floats. Each filter is the
// identity at its neutral values. Stateless apart from the filters' own values; any thread.
namespace EnhancementFilters {

// Names of the step filters, as the adjustment chain asks for them.
inline const QString colorControlsName = QStringLiteral("CIColorControls");
inline const QString temperatureAndTintName = QStringLiteral("CITemperatureAndTint");
inline const QString highlightShadowAdjustName = QStringLiteral("CIHighlightShadowAdjust");
inline const QString sharpenLuminanceName = QStringLiteral("CISharpenLuminance");
inline const QString toneCurveName = QStringLiteral("CIToneCurve");
inline const QString vibranceName = QStringLiteral("CIVibrance");
inline const QString inputImageKey = QStringLiteral("inputImage");

// Whether the filter of that name can be made. Every filter can, unless the environment
// variable ORVANTA_UNAVAILABLE_IMAGE_FILTERS lists its name (comma-separated; a test seam).
bool isAvailable(const QString &name);

// A parameter as a filter reports it.
struct ParameterValue
{
    enum class Kind { number, vector, color, other };
    Kind kind = Kind::other;
    // The number, the vector's components, or red, green, blue and alpha.
    std::vector<double> components;
};

// Works on `pixelCount` interleaved RGB floats (sRGB-encoded, 0...1, not clamped) in place.
using RowKernel = std::function<void(float *rgb, int pixelCount)>;

// A configured per-pixel filter, such as the automatic analysis proposes.
class Filter
{
public:
    virtual ~Filter() = default;
    virtual QString name() const = 0;
    // Input keys in the filter's order; `inputImageKey` among them.
    virtual QStringList inputKeys() const = 0;
    // The value of an input key; nothing for the input image or an unknown key.
    virtual std::optional<ParameterValue> value(const QString &key) const = 0;
    // An independent copy; null when the filter cannot be copied.
    virtual std::unique_ptr<Filter> copy() const = 0;
    // The filter's work; nothing when it yields no output.
    virtual std::optional<RowKernel> kernel() const = 0;
};

// A tone curve through five points (x increasing), a monotone cubic applied to each channel;
// values outside the first and last x take the end points' y.
std::unique_ptr<Filter> makeToneCurve(const std::array<QPointF, 5> &points);
// Raises the saturation of the less saturated colours by `amount` (0 is the identity).
std::unique_ptr<Filter> makeVibrance(double amount);

// The corrections proposed for `image`: a tone curve from its luminance percentiles when its
// tones do not span the range, then a vibrance when its colours are dull; nothing for a
// picture already spread, or a null image. Both are per-pixel, so a proposal measured on a
// reduced copy applies unchanged to the full-size picture.
std::vector<std::unique_ptr<Filter>> automaticAdjustmentFilters(const QImage &image);

// The steps of one adjustment, in the order they run. Absent steps are left out.
struct Steps
{
    std::vector<RowKernel> automatic;
    struct ColorControls
    {
        float brightness = 0;
        float contrast = 1;
        float saturation = 1;
    };
    std::optional<ColorControls> colorControls;
    // Kelvin the picture is rendered toward from 6500 (below 6500 warms).
    std::optional<double> temperature;
    struct HighlightShadow
    {
        double highlights = 1;
        double shadows = 0;
    };
    std::optional<HighlightShadow> highlightShadow;
    std::optional<double> sharpness;
};

// `image` with the steps applied, as an ARGB32 premultiplied image of the same size, made from
// `image` in place when it is not shared. A null or empty image comes back null.
QImage render(QImage image, const Steps &steps);

// The highlight and shadow mask's blur radius for an image whose shorter side is `shorterSide`.
double maskRadius(int shorterSide);

} // namespace EnhancementFilters
