#include "features/enhancement/backgroundreplacement/BackgroundStyle.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace BackgroundStyles {

namespace {

QString key(BackgroundStyle style)
{
    switch (style) {
    case BackgroundStyle::transparent:
        return QStringLiteral("background-replacement.style.transparent");
    case BackgroundStyle::white:
        return QStringLiteral("background-replacement.style.white");
    case BackgroundStyle::blue:
        return QStringLiteral("background-replacement.style.blue");
    case BackgroundStyle::red:
        return QStringLiteral("background-replacement.style.red");
    case BackgroundStyle::gradient:
        return QStringLiteral("background-replacement.style.gradient");
    case BackgroundStyle::photo:
        return QStringLiteral("background-replacement.style.photo");
    }
    return {};
}

} // namespace

QList<BackgroundStyle> allCases()
{
    return {BackgroundStyle::transparent, BackgroundStyle::white, BackgroundStyle::blue, BackgroundStyle::red,
        BackgroundStyle::gradient, BackgroundStyle::photo};
}

QString rawValue(BackgroundStyle style)
{
    return AppLocalization::string(key(style), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

std::optional<BackgroundStyle> fromRawValue(const QString &value)
{
    for (const BackgroundStyle style : allCases())
        if (rawValue(style) == value)
            return style;
    return std::nullopt;
}

QString title(BackgroundStyle style)
{
    return AppLocalization::string(key(style));
}

BackgroundReplacement replacementModel(BackgroundStyle style)
{
    switch (style) {
    case BackgroundStyle::transparent:
        return BackgroundReplacement::solid(Qt::transparent);
    case BackgroundStyle::white:
    case BackgroundStyle::photo:
        return BackgroundReplacement::solid(Qt::white);
    case BackgroundStyle::blue:
        return BackgroundReplacement::solid(QColor::fromRgbF(0.26f, 0.53f, 0.96f));
    case BackgroundStyle::red:
        return BackgroundReplacement::solid(QColor::fromRgbF(0.88f, 0.18f, 0.22f));
    case BackgroundStyle::gradient:
        return BackgroundReplacement::gradient(
            QColor::fromRgbF(0.35f, 0.6f, 0.98f), QColor::fromRgbF(0.75f, 0.88f, 0.98f));
    }
    return BackgroundReplacement::solid(Qt::white);
}

} // namespace BackgroundStyles
