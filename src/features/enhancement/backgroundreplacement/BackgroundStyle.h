#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/enhancement/backgroundreplacement/BackgroundReplacement.h"

// The backgrounds the screen offers, in the order of its chips.
enum class BackgroundStyle { transparent, white, blue, red, gradient, photo };

namespace BackgroundStyles {

QList<BackgroundStyle> allCases();
// The identity text (the Simplified Chinese name, the same in every language).
QString rawValue(BackgroundStyle style);
std::optional<BackgroundStyle> fromRawValue(const QString &rawValue);
// The name shown, in the application's language.
QString title(BackgroundStyle style);
// What compositing draws; the photo style's is the white used without a photo.
BackgroundReplacement replacementModel(BackgroundStyle style);

} // namespace BackgroundStyles
