#include "shared/components/ToolWaitRequest.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "core/localization/AppLocalization.h"

QString ToolWaitRequest::pauseTitle()
{
    return QStringLiteral("暂停分析");
}

double ToolWaitRequest::clampedProgress(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

std::optional<double> ToolWaitRequest::displayedProgress() const
{
    if (!progress)
        return std::nullopt;
    return clampedProgress(*progress);
}

QString ToolWaitRequest::percentText(double progress, const QLocale &locale)
{
    // nearbyint rounds halves to even, as number formatters do by default.
    const int percent = int(std::nearbyint(clampedProgress(progress) * 100.0));
    const QString number = locale.toString(percent);
    const QString sign = locale.percent();
    const QString language = QLocale::languageToCode(locale.language());
    // Where the sign goes and whether a space comes before it, as these languages write it.
    static const QStringList signFirst {QStringLiteral("tr"), QStringLiteral("eu")};
    static const QStringList spaced {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"),
        QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("pl"), QStringLiteral("cs"), QStringLiteral("sk"),
        QStringLiteral("sv"), QStringLiteral("nb"), QStringLiteral("da"), QStringLiteral("fi")};
    if (signFirst.contains(language))
        return sign + number;
    if (spaced.contains(language))
        return number + QChar(0x00A0) + sign;
    return number + sign;
}

QString ToolWaitRequest::symbolName() const
{
    return isAlbum ? QStringLiteral("photo.stack") : QStringLiteral("hourglass");
}

QString ToolWaitRequest::cancelSymbolName() const
{
    return canPause() ? QStringLiteral("pause.fill") : QStringLiteral("xmark");
}

QString ToolWaitRequest::durationText(bool isAlbum)
{
    return isAlbum ? AppLocalization::string(QStringLiteral("wait.album.duration"))
                   : AppLocalization::string(QStringLiteral("wait.duration"));
}

QString ToolWaitRequest::desktopText()
{
    return AppLocalization::string(QStringLiteral("wait.desktop.background"));
}

QString ToolWaitRequest::interactionText(bool canPause)
{
    return canPause ? AppLocalization::string(QStringLiteral("wait.interaction.pause"))
                    : AppLocalization::string(QStringLiteral("wait.interaction.locked"));
}
