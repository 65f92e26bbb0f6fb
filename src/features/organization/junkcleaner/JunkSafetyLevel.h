#pragma once

#include <QList>
#include <QString>

#include <optional>

// How freely a junk item may go: safe to clean, or to be looked at first.
enum class JunkSafetyLevel {
    safeToClean,
    reviewNeeded,
};

namespace JunkSafetyLevels {

const QList<JunkSafetyLevel> &allCases();
QString rawValue(JunkSafetyLevel level);
std::optional<JunkSafetyLevel> fromRawValue(const QString &rawValue);
// Localized in the application's language.
QString title(JunkSafetyLevel level);

} // namespace JunkSafetyLevels
