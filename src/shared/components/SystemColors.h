#pragma once

#include <QColor>

// The fixed sRGB colours the organization screens name: the platform's named colours and the
// organization accent.
namespace SystemColors {

inline QColor orange()
{
    return QColor(0xff, 0x95, 0x00);
}
inline QColor green()
{
    return QColor(0x34, 0xc7, 0x59);
}
inline QColor blue()
{
    return QColor(0x00, 0x7a, 0xff);
}
inline QColor red()
{
    return QColor(0xff, 0x3b, 0x30);
}
inline QColor purple()
{
    return QColor(0xaf, 0x52, 0xde);
}
inline QColor teal()
{
    return QColor(0x30, 0xb0, 0xc7);
}

} // namespace SystemColors
