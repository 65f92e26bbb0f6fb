/*
 * Turns the state of one wait into what its card displays: a bounded fraction, a percentage text,
 * symbol names and guidance lines. Nothing is cached, so each localized text is looked up anew on
 * every call.
 */
#include "shared/components/ToolWaitRequest.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "core/localization/AppLocalization.h"
#include "platform/format/PercentText.h"

QString ToolWaitRequest::pauseTitle()
{
    // canPause() compares cancelTitle with this text, so it works as a marker: a title differing
    // by one character gets the xmark symbol.
    return QStringLiteral("暂停分析");
}

double ToolWaitRequest::clampedProgress(double value)
{
    // NaN needs its own test: it compares false with both bounds, so std::clamp would hand it on
    // to the int conversion in percentText().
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

// Clamping comes first, so 1.7 reads as 100; 0.125 gives 12.5 and rounds to 12, while 0.375 gives
// 37.5 and rounds to 38.
QString ToolWaitRequest::percentText(double progress, const QLocale &locale)
{
    // nearbyint rounds halves to even, as number formatters do by default.
    const int percent = int(std::nearbyint(clampedProgress(progress) * 100.0));
    return PercentText::withSign(locale.toString(percent), locale);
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
