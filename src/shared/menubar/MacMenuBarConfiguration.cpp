/*
 * Turns a helper command URL into stored settings, and maps each metric to the text it is stored
 * and sent as. apply() checks scheme and host, then reads the query through firstValue(); the
 * metric must pass fromRawValue() and the language is looked up in acceptedLanguages(). The lists
 * are function-local statics, built on first use and handed out by reference.
 */
#include "shared/menubar/MacMenuBarConfiguration.h"

#include <QUrlQuery>

#include "core/localization/AppLanguage.h"
#include "platform/settings/Settings.h"

namespace MacMenuBarMetrics {

const QList<MacMenuBarMetric> &allCases()
{
    // fromRawValue() searches this list, so a metric left out here could not be parsed even with a
    // case in rawValue().
    static const QList<MacMenuBarMetric> cases {MacMenuBarMetric::disk, MacMenuBarMetric::memory, MacMenuBarMetric::cpu,
        MacMenuBarMetric::network, MacMenuBarMetric::cpuMemory, MacMenuBarMetric::networkCPU, MacMenuBarMetric::thermal,
        MacMenuBarMetric::icon};
    return cases;
}

QString rawValue(MacMenuBarMetric metric)
{
    switch (metric) {
    case MacMenuBarMetric::disk:
        return QStringLiteral("disk");
    case MacMenuBarMetric::memory:
        return QStringLiteral("memory");
    case MacMenuBarMetric::cpu:
        return QStringLiteral("cpu");
    case MacMenuBarMetric::network:
        return QStringLiteral("network");
    case MacMenuBarMetric::cpuMemory:
        return QStringLiteral("cpuMemory");
    case MacMenuBarMetric::networkCPU:
        return QStringLiteral("networkCPU");
    case MacMenuBarMetric::thermal:
        return QStringLiteral("thermal");
    case MacMenuBarMetric::icon:
        return QStringLiteral("icon");
    }
    // Reached only by a value that is no enumerator, such as a cast integer. The switch has no
    // default, so compilers can warn about an enumerator without a case.
    return QStringLiteral("disk");
}

QString titleKey(MacMenuBarMetric metric)
{
    return QStringLiteral("menubar.metric.") + rawValue(metric);
}

std::optional<MacMenuBarMetric> fromRawValue(const QString &raw)
{
    for (MacMenuBarMetric metric : allCases()) {
        if (rawValue(metric) == raw)
            return metric;
    }
    return std::nullopt;
}

} // namespace MacMenuBarMetrics

namespace MacMenuBarPreferences {

const QList<QString> &acceptedLanguages()
{
    static const QList<QString> codes = [] {
        QList<QString> concrete;
        for (const AppLanguage language : AppLanguages::allCases()) {
            if (language != AppLanguage::system)
                concrete.append(AppLanguages::rawValue(language));
        }
        return concrete;
    }();
    return codes;
}

namespace {

// The first item named exactly `name`, decoded; nothing when there is none or it has no value.
std::optional<QString> firstValue(const QString &rawQuery, const QString &name)
{
    if (rawQuery.isEmpty())
        return std::nullopt;
    // Split while still encoded, so an escaped "&" stays inside its value: "language=a%26b" is one
    // part and reads "a&b".
    const QStringList parts = rawQuery.split(QLatin1Char('&'));
    for (const QString &part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString itemName = QUrl::fromPercentEncoding(part.left(equals < 0 ? part.size() : equals).toUtf8());
        if (itemName != name)
            continue;
        // The first match decides, even without a value: "metric&metric=cpu" gives nothing, and
        // the second item is not looked at.
        if (equals < 0)
            return std::nullopt;
        return QUrl::fromPercentEncoding(part.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

} // namespace

bool apply(const QUrl &url, Settings &settings)
{
    if (url.scheme().isEmpty() || url.scheme().toLower() != scheme)
        return false;
    // The host only admits the URL: all three store the same items, and which one it was is not
    // reported.
    static const QList<QString> hosts {QStringLiteral("launch"), QStringLiteral("configure"), QStringLiteral("quit")};
    if (!hosts.contains(url.host().toLower()))
        return false;

    // Kept fully encoded because firstValue() decodes each piece itself, after splitting.
    const QString rawQuery = url.hasQuery() ? url.query(QUrl::FullyEncoded) : QString();
    // A code the helper has no table for reads English, never the language left behind.
    if (const auto language = firstValue(rawQuery, QStringLiteral("language")))
        settings.setValue(hostLanguageKey, acceptedLanguages().contains(*language) ? *language : QStringLiteral("en"));
    // An unknown metric leaves the stored one as it is, and the URL still counts as a command:
    // "metric=CPU" writes nothing here, yet the result is true.
    if (const auto metric = firstValue(rawQuery, QStringLiteral("metric")))
        if (const auto parsed = MacMenuBarMetrics::fromRawValue(*metric))
            settings.setValue(metricKey, MacMenuBarMetrics::rawValue(*parsed));
    return true;
}

} // namespace MacMenuBarPreferences
