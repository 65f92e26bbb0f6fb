#pragma once

#include <QString>

#include <optional>

enum class MemoryPressureLevel { normal, warning, critical };

// The kernel's memory pressure (PSI, "some avg10" of /proc/pressure/memory), read when asked:
// below 10 normal, from 10 warning, from 40 critical. An event is a change of level; the first
// read only sets the baseline. Without PSI there is never an event.
class MemoryPressure final
{
public:
    explicit MemoryPressure(QString source = QStringLiteral("/proc/pressure/memory"));

    // The new level when it differs from the last one read; none otherwise.
    std::optional<MemoryPressureLevel> poll();

    static std::optional<double> someAverage10(const QString &source);
    static MemoryPressureLevel levelFor(double average10);

private:
    QString m_source;
    std::optional<MemoryPressureLevel> m_last;
};
