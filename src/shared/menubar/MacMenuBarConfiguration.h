#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class Settings;

// The figure the helper's status item shows; the raw value is what is stored and sent.
enum class MacMenuBarMetric { disk, memory, cpu, network, cpuMemory, networkCPU, thermal, icon };

namespace MacMenuBarMetrics {

// Declaration order, which is also the order of the helper's metric menu.
const QList<MacMenuBarMetric> &allCases();
QString rawValue(MacMenuBarMetric metric);
// "menubar.metric." followed by the raw value.
QString titleKey(MacMenuBarMetric metric);
// Exact, case-sensitive match against the raw values.
std::optional<MacMenuBarMetric> fromRawValue(const QString &raw);

} // namespace MacMenuBarMetrics

// Reads the helper's command URLs (scheme "pexilon-menubar").
namespace MacMenuBarPreferences {

inline const QString hostLanguageKey = QStringLiteral("pexilon.host-language");
inline const QString metricKey = QStringLiteral("mac.menubar.metric");
inline const QString scheme = QStringLiteral("pexilon-menubar");

// The language codes a command may carry: every language the app offers, in menu order.
const QList<QString> &acceptedLanguages();

// True when `url` is a command (scheme and host compared without case); then stores the
// first "language" item (English for a code outside acceptedLanguages) and the first "metric"
// item when it is valid into `settings`. On false nothing is written.
bool apply(const QUrl &url, Settings &settings);

} // namespace MacMenuBarPreferences
