#pragma once

#include <QColor>

// The two background colours of the home screen: the canvas behind the
// sections and the fill of its cards, for the light or the dark look.
namespace MacDashboardSurface {

QColor canvas(bool dark = false);
QColor card(bool dark = false);

} // namespace MacDashboardSurface
