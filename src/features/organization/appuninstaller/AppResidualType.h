#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kind of a leftover: which of the user's folders it was found in.
enum class AppResidualType { mainApp, applicationSupport, caches, preferences, savedState, container, logs };

namespace AppResidualTypes {

QList<AppResidualType> allCases();
QString rawValue(AppResidualType type);
std::optional<AppResidualType> fromRawValue(const QString &raw);
QString titleKey(AppResidualType type);
QString localizedTitle(AppResidualType type);
QString systemImage(AppResidualType type);

} // namespace AppResidualTypes
