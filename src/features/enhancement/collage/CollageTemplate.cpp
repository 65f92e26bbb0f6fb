#include "features/enhancement/collage/CollageTemplate.h"

#include "core/localization/AppLocalization.h"

namespace CollageTemplates {

namespace {

constexpr std::array<double, 4> widths {1080, 1200, 800, 1080};
constexpr std::array<double, 4> heights {1080, 800, 1200, 1350};

} // namespace

const std::array<CollageTemplate, 4> &allCases()
{
    static const std::array<CollageTemplate, 4> cases {
        CollageTemplate::square, CollageTemplate::landscape, CollageTemplate::portrait, CollageTemplate::poster};
    return cases;
}

QString rawValue(CollageTemplate collageTemplate)
{
    switch (collageTemplate) {
    case CollageTemplate::square:
        return QStringLiteral("square");
    case CollageTemplate::landscape:
        return QStringLiteral("landscape");
    case CollageTemplate::portrait:
        return QStringLiteral("portrait");
    case CollageTemplate::poster:
        break;
    }
    return QStringLiteral("poster");
}

std::optional<CollageTemplate> fromRawValue(const QString &value)
{
    for (const CollageTemplate collageTemplate : allCases()) {
        if (rawValue(collageTemplate) == value)
            return collageTemplate;
    }
    return std::nullopt;
}

QString title(CollageTemplate collageTemplate)
{
    switch (collageTemplate) {
    case CollageTemplate::square:
        return AppLocalization::string(QStringLiteral("collage.template.square"));
    case CollageTemplate::landscape:
        return AppLocalization::string(QStringLiteral("collage.template.landscape"));
    case CollageTemplate::portrait:
        return AppLocalization::string(QStringLiteral("collage.template.portrait"));
    case CollageTemplate::poster:
        break;
    }
    return AppLocalization::string(QStringLiteral("collage.template.poster"));
}

QSizeF canvasSize(CollageTemplate collageTemplate)
{
    return {widths[size_t(collageTemplate)], heights[size_t(collageTemplate)]};
}

double minimumMargin(CollageTemplate collageTemplate)
{
    return collageTemplate == CollageTemplate::poster ? 56 : 0;
}

} // namespace CollageTemplates
