#pragma once

#include <QString>

// The screenshot tool's settings: the shadow, the image type and the folder ("desktop",
// "downloads" or "pictures").
struct ScreenshotTweaks
{
    bool disableShadow = false;
    QString format = QStringLiteral("png");
    QString location = QStringLiteral("pictures");

    bool operator==(const ScreenshotTweaks &) const = default;
};
