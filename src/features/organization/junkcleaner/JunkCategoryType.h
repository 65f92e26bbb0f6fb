#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/organization/junkcleaner/JunkSafetyLevel.h"

// The kinds of junk the cleaner finds, in the order a full scan lists them.
enum class JunkCategoryType {
    appCaches,
    logsAndDiagnostics,
    trashBin,
    leftoverInstallers,
    developerCaches,
    systemClutter,
};

namespace JunkCategoryTypes {

const QList<JunkCategoryType> &allCases();
QString rawValue(JunkCategoryType category);
std::optional<JunkCategoryType> fromRawValue(const QString &rawValue);
// Localized in the application's language.
QString title(JunkCategoryType category);
QString subtitle(JunkCategoryType category);
QString systemImage(JunkCategoryType category);
JunkSafetyLevel defaultSafetyLevel(JunkCategoryType category);

} // namespace JunkCategoryTypes
