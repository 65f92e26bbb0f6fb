/*
 * Declares the style enum and its conversions; fromRawValue yields an empty optional for unknown
 * text, so callers must check it.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

// The one-tap styles.
enum class PortraitStyle { natural, soft, clear, vitality, studio };

namespace PortraitStyles {

const QList<PortraitStyle> &allCases();
QString rawValue(PortraitStyle style);
std::optional<PortraitStyle> fromRawValue(const QString &rawValue);
QString title(PortraitStyle style);

} // namespace PortraitStyles
