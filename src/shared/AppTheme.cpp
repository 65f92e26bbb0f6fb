#include "shared/AppTheme.h"

#include <array>

#include "shared/ToolRegistry.h"

namespace AppTheme {

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

struct NamedGradient
{
    const char *id;
    double start[3];
    double end[3];
};

// Destinations that are no tool; a tool's own gradient is in its descriptor.
constexpr std::array<NamedGradient, 3> namedGradients {{
    {"recent", {0.35, 0.52, 0.78}, {0.22, 0.38, 0.62}},
    {"settings", {0.55, 0.6, 0.68}, {0.4, 0.44, 0.52}},
    {"all-tools", {0.05, 0.75, 0.7}, {0.02, 0.55, 0.55}},
}};

} // namespace

QColor ink()
{
    static const QColor color(0x1c, 0x1c, 0x1e);
    return color;
}

QColor controlBlue()
{
    return QColor::fromRgbF(0.18f, 0.48f, 0.96f, 1.0f);
}

QColor mutedInk()
{
    static const QColor color(0x3c, 0x3c, 0x43, 0x99);
    return color;
}

QColor canvas()
{
    static const QColor color(0xf2, 0xf2, 0xf7);
    return color;
}

QColor card()
{
    static const QColor color(0xff, 0xff, 0xff);
    return color;
}

QColor teal()
{
    static const QColor color = rgb(0.02, 0.67, 0.63);
    return color;
}

QColor accent(ToolCategory category)
{
    switch (category) {
    case ToolCategory::documents:
        return rgb(0.18, 0.48, 0.96);
    case ToolCategory::enhancement:
        return rgb(0.2, 0.57, 0.88);
    case ToolCategory::organization:
        return rgb(0.18, 0.66, 0.57);
    case ToolCategory::conversion:
        return rgb(0.3, 0.46, 0.88);
    case ToolCategory::health:
        return rgb(0.87, 0.28, 0.33);
    }
    return teal();
}

QLinearGradient gradient(const QColor &start, const QColor &end)
{
    QLinearGradient g(0.0, 0.0, 1.0, 1.0);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0.0, start);
    g.setColorAt(1.0, end);
    return g;
}

QLinearGradient iconGradient(const std::optional<QString> &toolID, const std::optional<ToolCategory> &category)
{
    if (toolID) {
        const ToolDescriptor *tool = ToolRegistry::shared().find(*toolID);
        if (tool && tool->id == *toolID && tool->iconColours)
            return gradient(tool->iconColours->first, tool->iconColours->second);
        for (const NamedGradient &named : namedGradients) {
            if (*toolID == QLatin1String(named.id))
                return gradient(
                    rgb(named.start[0], named.start[1], named.start[2]), rgb(named.end[0], named.end[1], named.end[2]));
        }
    }
    if (!category)
        return gradient(rgb(0.05, 0.75, 0.7), rgb(0.02, 0.55, 0.55));
    switch (*category) {
    case ToolCategory::documents:
        return gradient(rgb(0.24, 0.56, 0.98), rgb(0.12, 0.38, 0.88));
    case ToolCategory::enhancement:
        return gradient(rgb(0.08, 0.75, 0.72), rgb(0.02, 0.56, 0.58));
    case ToolCategory::organization:
        return gradient(rgb(0.2, 0.78, 0.55), rgb(0.08, 0.6, 0.42));
    case ToolCategory::conversion:
        return gradient(rgb(0.48, 0.42, 0.96), rgb(0.32, 0.26, 0.84));
    case ToolCategory::health:
        return gradient(rgb(0.94, 0.42, 0.42), rgb(0.78, 0.2, 0.28));
    }
    return gradient(rgb(0.05, 0.75, 0.7), rgb(0.02, 0.55, 0.55));
}

QString rgba(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

QPalette lightPalette()
{
    QPalette palette;
    const QColor window(0xf5, 0xf5, 0xf7);
    const QColor text = ink();
    const QColor disabledText(0xa0, 0xa0, 0xa5);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, canvas());
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0xfb, 0xfb, 0xfd));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(0xe5, 0xe5, 0xea));
    palette.setColor(QPalette::Mid, QColor(0xc7, 0xc7, 0xcc));
    palette.setColor(QPalette::Dark, QColor(0xa1, 0xa1, 0xa6));
    palette.setColor(QPalette::Shadow, QColor(0x63, 0x63, 0x66));
    palette.setColor(QPalette::Highlight, teal());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, teal().darker(115));
    palette.setColor(QPalette::LinkVisited, teal().darker(140));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace AppTheme
