#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"

// What a result card is built from: the outputs, the heading (a localization key or a ready
// text), the original to compare a single output with, the actions the host adds (none, no
// button), and whether the outputs lie in the app's Processed Files folder (not so for files
// changed where they are), and the notice said beside them.
struct ProcessingResultCardInput
{
    QStringList paths;
    QString title;
    std::optional<QString> inputPath;
    std::function<void()> onRetry;
    std::function<void()> onExportImages;
    bool keptInApp = true;
    std::optional<ProcessingError> notice;
};
