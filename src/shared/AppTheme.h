#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QString>

#include <optional>

#include "core/models/ToolCategory.h"

// Named colours, category accents and icon gradients. The look is always light.
namespace AppTheme {

QColor ink();
QColor mutedInk();
QColor canvas();
QColor card();
QColor teal();
// The blue of the document tools' import buttons and surfaces.
QColor controlBlue();

QColor accent(ToolCategory category);

// Two colours from the top-leading to the bottom-trailing corner, in the
// bounding box of whatever it fills.
QLinearGradient gradient(const QColor &start, const QColor &end);
// The gradient of a tool's or a category's icon.
QLinearGradient iconGradient(const std::optional<QString> &toolID, const std::optional<ToolCategory> &category);

// "rgba(r, g, b, alpha)" of `color` with `alpha` (0-255), for style sheets.
QString rgba(const QColor &color, int alpha);

// The fixed light palette the application runs with, whatever the desktop's scheme.
QPalette lightPalette();

} // namespace AppTheme
