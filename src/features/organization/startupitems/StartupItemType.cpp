#include "features/organization/startupitems/StartupItemType.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace StartupItemTypes {

QList<StartupItemType> allCases()
{
    return {StartupItemType::userAgent, StartupItemType::systemAgent, StartupItemType::systemDaemon};
}

QString titleKey(StartupItemType type)
{
    switch (type) {
    case StartupItemType::userAgent:
        return QStringLiteral("startup-items.type-user-agent");
    case StartupItemType::systemAgent:
        return QStringLiteral("startup-items.type-system-agent");
    case StartupItemType::systemDaemon:
        return QStringLiteral("startup-items.type-system-daemon");
    }
    return {};
}

QString rawValue(StartupItemType type)
{
    return AppLocalization::string(
        titleKey(type), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

std::optional<StartupItemType> fromRawValue(const QString &raw)
{
    for (StartupItemType type : allCases()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QString localizedTitle(StartupItemType type)
{
    return AppLocalization::string(titleKey(type));
}

QString systemImage(StartupItemType type)
{
    switch (type) {
    case StartupItemType::userAgent:
        return QStringLiteral("person.badge.shield.checkmark.fill");
    case StartupItemType::systemAgent:
        return QStringLiteral("gearshape.2.fill");
    case StartupItemType::systemDaemon:
        return QStringLiteral("server.rack");
    }
    return {};
}

} // namespace StartupItemTypes
