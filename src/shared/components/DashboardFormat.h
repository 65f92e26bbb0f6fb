#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/models/SystemHardwareInfo.h"

// Texts of the home screen's header and pulse card.
namespace DashboardFormat {

// Shown for a figure the monitor could not read.
inline const QString unavailableFigure = QStringLiteral("\u2014");

// Morning until 11:59, afternoon until 17:59, evening after.
QString timeGreeting(const QTime &time);

// "1023 B/s", "1 KB/s", "1.0 MB/s"; always with a full stop, whatever the language.
QString formatSpeed(double bytesPerSecond);

// The percent of a ratio, rounded half away from zero ("100%" for 0.999).
QString roundedPercent(double ratio);
// The percent of a ratio with the fraction cut off ("99%" for 0.999).
QString truncatedPercent(double ratio);

// A memory size in units of 1,024 bytes ("16 GB").
QString memoryCount(quint64 bytes);

// The line under the greeting: processor, processor count and memory, or the
// product's tagline before the hardware is known.
QString hardwareSummarySubtitle(const std::optional<SystemHardwareInfo> &info);

} // namespace DashboardFormat
