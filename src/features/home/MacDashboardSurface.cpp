/*
 * Each function picks one of two fixed colours by its flag, keeping no state and reading no theme.
 */
#include "features/home/MacDashboardSurface.h"

namespace MacDashboardSurface {

QColor canvas(bool dark)
{
    return dark ? QColor::fromRgbF(0.07f, 0.09f, 0.11f) : QColor::fromRgbF(0.96f, 0.975f, 0.98f);
}

QColor card(bool dark)
{
    return dark ? QColor::fromRgbF(0.12f, 0.14f, 0.16f) : QColor(Qt::white);
}

} // namespace MacDashboardSurface
