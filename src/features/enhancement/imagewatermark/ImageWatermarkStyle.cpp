#include "features/enhancement/imagewatermark/ImageWatermarkStyle.h"

#include "core/localization/AppLocalization.h"

namespace {

template <typename Enum> std::optional<Enum> parse(const QList<Enum> &cases, QString (*raw)(Enum), const QString &text)
{
    for (const Enum value : cases)
        if (raw(value) == text)
            return value;
    return std::nullopt;
}

} // namespace

namespace ImageWatermarkCorners {

QList<ImageWatermarkCorner> all()
{
    using C = ImageWatermarkCorner;
    return {C::topLeading, C::topTrailing, C::bottomLeading, C::bottomTrailing, C::center, C::tiled};
}

QString rawValue(ImageWatermarkCorner corner)
{
    switch (corner) {
    case ImageWatermarkCorner::topLeading:
        return QStringLiteral("topLeading");
    case ImageWatermarkCorner::topTrailing:
        return QStringLiteral("topTrailing");
    case ImageWatermarkCorner::bottomLeading:
        return QStringLiteral("bottomLeading");
    case ImageWatermarkCorner::bottomTrailing:
        return QStringLiteral("bottomTrailing");
    case ImageWatermarkCorner::center:
        return QStringLiteral("center");
    case ImageWatermarkCorner::tiled:
        break;
    }
    return QStringLiteral("tiled");
}

std::optional<ImageWatermarkCorner> fromRawValue(const QString &raw)
{
    return parse(all(), &rawValue, raw);
}

QString title(ImageWatermarkCorner corner)
{
    static const QString keys[] = {QStringLiteral("image-watermark.corner.topLeading"),
        QStringLiteral("image-watermark.corner.topTrailing"), QStringLiteral("image-watermark.corner.bottomLeading"),
        QStringLiteral("image-watermark.corner.bottomTrailing"), QStringLiteral("image-watermark.corner.center"),
        QStringLiteral("image-watermark.corner.tiled")};
    return AppLocalization::string(keys[static_cast<int>(corner)]);
}

} // namespace ImageWatermarkCorners

namespace ImageWatermarkColors {

QList<ImageWatermarkColor> all()
{
    using C = ImageWatermarkColor;
    return {C::white, C::black, C::red, C::gray};
}

QString rawValue(ImageWatermarkColor color)
{
    switch (color) {
    case ImageWatermarkColor::white:
        return QStringLiteral("white");
    case ImageWatermarkColor::black:
        return QStringLiteral("black");
    case ImageWatermarkColor::red:
        return QStringLiteral("red");
    case ImageWatermarkColor::gray:
        break;
    }
    return QStringLiteral("gray");
}

std::optional<ImageWatermarkColor> fromRawValue(const QString &raw)
{
    return parse(all(), &rawValue, raw);
}

QString title(ImageWatermarkColor color)
{
    static const QString keys[]
        = {QStringLiteral("image-watermark.color.white"), QStringLiteral("image-watermark.color.black"),
            QStringLiteral("image-watermark.color.red"), QStringLiteral("image-watermark.color.gray")};
    return AppLocalization::string(keys[static_cast<int>(color)]);
}

} // namespace ImageWatermarkColors
