#pragma once

#include <QString>

#include <optional>

#include "features/organization/startupitems/StartupItemType.h"

// One login item as a scan found it. `id` is the path of `fileURL`.
struct StartupItem
{
    StartupItem() = default;
    StartupItem(QString label_, QString displayName_, QString fileURL_, std::optional<QString> programPath_,
        StartupItemType type_, bool isEnabled_, bool isAppleProtected_)
        : id(fileURL_)
        , label(std::move(label_))
        , displayName(std::move(displayName_))
        , fileURL(std::move(fileURL_))
        , programPath(std::move(programPath_))
        , type(type_)
        , isEnabled(isEnabled_)
        , isAppleProtected(isAppleProtected_)
    { }

    QString id;
    QString label;
    QString displayName;
    QString fileURL;
    std::optional<QString> programPath;
    StartupItemType type = StartupItemType::userAgent;
    bool isEnabled = false;
    bool isAppleProtected = false;

    bool operator==(const StartupItem &) const = default;
};
