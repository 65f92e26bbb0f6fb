/*
 * Turns the averaged stall figure into a level and lets `poll()` report only changes, each
 * successful poll comparing with the level stored by the one before.
 */
#include "platform/system/MemoryPressure.h"

#include <QFile>

MemoryPressure::MemoryPressure(QString source)
    : m_source(std::move(source))
{ }

std::optional<double> MemoryPressure::someAverage10(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The "full" line has an avg10 too, so it must be passed over: "some avg10=12.50
        // avg60=3.00" gives 12.5.
        if (!line.startsWith("some "))
            continue;
        for (const QByteArray &field : line.split(' ')) {
            if (field.startsWith("avg10=")) {
                bool ok = false;
                const double value = field.mid(6).toDouble(&ok);
                return ok ? std::optional<double>(value) : std::nullopt;
            }
        }
    }
    return std::nullopt;
}

MemoryPressureLevel MemoryPressure::levelFor(double average10)
{
    if (average10 >= 40)
        return MemoryPressureLevel::critical;
    return average10 >= 10 ? MemoryPressureLevel::warning : MemoryPressureLevel::normal;
}

std::optional<MemoryPressureLevel> MemoryPressure::poll()
{
    const std::optional<double> average = someAverage10(m_source);
    // A failed read leaves `m_last` alone, so the baseline survives it.
    if (!average)
        return std::nullopt;
    const MemoryPressureLevel level = levelFor(*average);
    const bool first = !m_last.has_value();
    // An empty `m_last` also differs from any level, hence the separate `first`.
    const bool changed = m_last != level;
    m_last = level;
    return !first && changed ? std::optional<MemoryPressureLevel>(level) : std::nullopt;
}
