#pragma once

#include <QList>
#include <QString>

#include "core/models/HealthEntry.h"

// The comma-separated table of health entries.
namespace HealthCSVWriter {

inline const QString header
    = QStringLiteral("date,metric,systolic,diastolic,pulse,period,glucose,unit,timing,weight,note");

// The header and one row per entry, oldest first, joined by line feeds (none at the end).
QString table(const QList<HealthEntry> &entries);

// The shortest decimal text that reads back to `value`, always with a fraction part.
QString decimalText(double value);

// The note as a cell: behind a ' when a spreadsheet could run it as a formula, and quoted, with
// quotes doubled, when it holds a comma, a quote or a line break.
QString noteCell(const QString &note);

} // namespace HealthCSVWriter
