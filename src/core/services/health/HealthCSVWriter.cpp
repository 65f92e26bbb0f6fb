#include "core/services/health/HealthCSVWriter.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>

#include "core/models/HealthJson.h"
#include "core/services/health/HealthCSVParser.h"

namespace HealthCSVWriter {

QString decimalText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString noteCell(const QString &note)
{
    const QString text = HealthCSVParser::needsFormulaGuard(note) ? u'\'' + note : note;
    const bool quoted = std::any_of(
        text.begin(), text.end(), [](QChar c) { return c == u',' || c == u'"' || HealthCSVParser::isLineBreak(c); });
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString table(const QList<HealthEntry> &entries)
{
    QList<HealthEntry> oldestFirst = entries;
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
        [](const HealthEntry &a, const HealthEntry &b) { return a.measuredAt < b.measuredAt; });
    QStringList rows {header};
    for (const HealthEntry &entry : std::as_const(oldestFirst)) {
        std::array<QString, 11> cells;
        cells[0] = HealthJson::dateText(entry.measuredAt);
        cells[1] = HealthMetrics.rawValue(entry.payload.metric());
        if (const HealthPayload::BloodPressure *pressure = entry.payload.bloodPressure()) {
            cells[2] = QString::number(pressure->systolic);
            cells[3] = QString::number(pressure->diastolic);
            if (pressure->pulse)
                cells[4] = QString::number(*pressure->pulse);
            cells[5] = BPSessions.rawValue(pressure->session);
        } else if (const HealthPayload::BloodGlucose *glucose = entry.payload.bloodGlucose()) {
            cells[6] = decimalText(glucose->value);
            cells[7] = glucoseUnitSymbol(glucose->unit);
            cells[8] = GlucoseTimings.rawValue(glucose->timing);
        } else {
            cells[9] = decimalText(entry.payload.weight()->kilograms);
        }
        if (entry.note)
            cells[10] = noteCell(*entry.note);
        rows.append(QStringList(cells.begin(), cells.end()).join(u','));
    }
    return rows.join(u'\n');
}

} // namespace HealthCSVWriter
