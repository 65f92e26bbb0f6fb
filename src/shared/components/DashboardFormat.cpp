/*
 * Turns raw figures such as an hour, a ratio or a byte count into display text in the language and
 * locale selected in the app. Memory sizes go through scaled(), and the hardware line reuses
 * memoryCount() for its last part.
 */
#include "shared/components/DashboardFormat.h"

#include <QLocale>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"

namespace DashboardFormat {

namespace {

// A count scaled into the largest unit it reaches; `decimals` per unit index.
QString scaled(double value, double base, const QList<const char *> &units, const QList<int> &decimals)
{
    int unit = 0;
    // Stops at the last unit, so larger values stay there and units[unit] is in range. 1,572,864
    // bytes are divided twice, to 1.5 at index 2, and read "1.5 MB".
    while (unit + 1 < units.size() && std::abs(value) >= base) {
        value /= base;
        ++unit;
    }
    const QLocale locale = AppLocalization::selectedLocale();
    QString number = locale.toString(value, 'f', decimals.value(unit));
    // "16.0 GB" reads as "16 GB".
    const QString zero = locale.decimalPoint() + QStringLiteral("0");
    if (number.endsWith(zero))
        number.chop(zero.size());
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace

QString timeGreeting(const QTime &time)
{
    // An invalid time has hour -1 and so gets the morning text.
    const int hour = time.hour();
    if (hour <= 11)
        return AppLocalization::string(QStringLiteral("home.greeting.morning"));
    if (hour <= 17)
        return AppLocalization::string(QStringLiteral("home.greeting.afternoon"));
    return AppLocalization::string(QStringLiteral("home.greeting.evening"));
}

QString formatSpeed(double bytesPerSecond)
{
    return AppLocalization::format(QStringLiteral("common.per-second.format"),
        {ByteCountFormatter::rateAmount(bytesPerSecond, 0, AppLocalization::selectedLocale())});
}

QString roundedPercent(double ratio)
{
    const QLocale locale = AppLocalization::selectedLocale();
    return PercentText::withSign(locale.toString(qlonglong(std::llround(ratio * 100.0))), locale);
}

QString truncatedPercent(double ratio)
{
    // The small allowance keeps 0.29 × 100 = 28.999… at 29.
    const QLocale locale = AppLocalization::selectedLocale();
    // The allowance takes the ratio's sign, so -0.29 gives -29 just as 0.29 gives 29, while 0.999
    // (99.9) is still cut to 99.
    return PercentText::withSign(
        locale.toString(static_cast<qlonglong>(std::trunc(ratio * 100.0 + (ratio >= 0 ? 1e-9 : -1e-9)))), locale);
}

QString memoryCount(quint64 bytes)
{
    return scaled(double(bytes), 1024.0, {"B", "KB", "MB", "GB", "TB"}, {0, 0, 1, 1, 2});
}

QString hardwareSummarySubtitle(const std::optional<SystemHardwareInfo> &info)
{
    // Without hardware info a fixed text is used; otherwise the three arguments fill the
    // placeholders in order, with 17,179,869,184 bytes shown as "16 GB".
    if (!info)
        return AppLocalization::string(QStringLiteral("mac.subtitle"));
    return AppLocalization::format(QStringLiteral("%@ · %lld 核处理器 · %@ 统一内存"),
        {info->chipName, qlonglong(info->coreCount), memoryCount(info->physicalMemoryBytes)});
}

} // namespace DashboardFormat
