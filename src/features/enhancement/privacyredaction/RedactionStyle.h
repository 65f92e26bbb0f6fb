#pragma once

#include <QList>
#include <QString>

// How an area is hidden; the raw values are the keys of the style picker's labels.
enum class RedactionStyle { mosaic, blur, blackBar };

inline QList<RedactionStyle> allRedactionStyles()
{
    return {RedactionStyle::mosaic, RedactionStyle::blur, RedactionStyle::blackBar};
}

inline QString rawValue(RedactionStyle style)
{
    switch (style) {
    case RedactionStyle::mosaic:
        return QStringLiteral("像素马赛克");
    case RedactionStyle::blur:
        return QStringLiteral("高斯模糊");
    case RedactionStyle::blackBar:
        break;
    }
    return QStringLiteral("黑色遮盖条");
}
