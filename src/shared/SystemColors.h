#pragma once

#include <QColor>

// The desktop's named system colours as fixed sRGB values (the light appearance).
namespace SystemColors {

inline QColor red()
{
    return {255, 59, 48};
}
inline QColor orange()
{
    return {255, 149, 0};
}
inline QColor green()
{
    return {52, 199, 89};
}
inline QColor blue()
{
    return {0, 122, 255};
}
inline QColor purple()
{
    return {175, 82, 222};
}
inline QColor gray()
{
    return {142, 142, 147};
}

} // namespace SystemColors
