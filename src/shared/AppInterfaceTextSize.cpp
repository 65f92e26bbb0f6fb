#include "shared/AppInterfaceTextSize.h"

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"

namespace AppInterfaceTextSizes {

const QList<AppInterfaceTextSize> &allCases()
{
    static const QList<AppInterfaceTextSize> cases {AppInterfaceTextSize::compact, AppInterfaceTextSize::standard,
        AppInterfaceTextSize::large, AppInterfaceTextSize::extraLarge};
    return cases;
}

QString rawValue(AppInterfaceTextSize size)
{
    switch (size) {
    case AppInterfaceTextSize::compact:
        return QStringLiteral("compact");
    case AppInterfaceTextSize::standard:
        return QStringLiteral("standard");
    case AppInterfaceTextSize::large:
        return QStringLiteral("large");
    case AppInterfaceTextSize::extraLarge:
        return QStringLiteral("extraLarge");
    }
    return QStringLiteral("standard");
}

std::optional<AppInterfaceTextSize> fromRawValue(const QString &value)
{
    for (AppInterfaceTextSize size : allCases()) {
        if (rawValue(size) == value)
            return size;
    }
    return std::nullopt;
}

QString titleKey(AppInterfaceTextSize size)
{
    return QStringLiteral("settings.text-size.") + rawValue(size);
}

QString title(AppInterfaceTextSize size)
{
    return AppLocalization::string(titleKey(size));
}

AppInterfaceTextSize effective(const QString &stored)
{
    return fromRawValue(stored).value_or(AppInterfaceTextSize::standard);
}

AppInterfaceTextSize larger(const QString &stored)
{
    const auto size = fromRawValue(stored);
    if (!size)
        return AppInterfaceTextSize::large;
    switch (*size) {
    case AppInterfaceTextSize::compact:
        return AppInterfaceTextSize::standard;
    case AppInterfaceTextSize::standard:
        return AppInterfaceTextSize::large;
    case AppInterfaceTextSize::large:
    case AppInterfaceTextSize::extraLarge:
        return AppInterfaceTextSize::extraLarge;
    }
    return AppInterfaceTextSize::large;
}

AppInterfaceTextSize smaller(const QString &stored)
{
    const auto size = fromRawValue(stored);
    if (!size)
        return AppInterfaceTextSize::compact;
    switch (*size) {
    case AppInterfaceTextSize::extraLarge:
        return AppInterfaceTextSize::large;
    case AppInterfaceTextSize::large:
        return AppInterfaceTextSize::standard;
    case AppInterfaceTextSize::standard:
    case AppInterfaceTextSize::compact:
        return AppInterfaceTextSize::compact;
    }
    return AppInterfaceTextSize::compact;
}

double fontScale(AppInterfaceTextSize size)
{
    // Body text of the four dynamic type sizes: 15, 17 (default), 19 and 23 points.
    switch (size) {
    case AppInterfaceTextSize::compact:
        return 15.0 / 17.0;
    case AppInterfaceTextSize::standard:
        return 1.0;
    case AppInterfaceTextSize::large:
        return 19.0 / 17.0;
    case AppInterfaceTextSize::extraLarge:
        return 23.0 / 17.0;
    }
    return 1.0;
}

QString storedValue()
{
    return Settings::standard().string(settingKey, QStringLiteral("standard"));
}

} // namespace AppInterfaceTextSizes
