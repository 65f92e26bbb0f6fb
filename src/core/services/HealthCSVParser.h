#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

#include "core/models/HealthEntry.h"

// A lenient reader of comma-separated health tables: columns by English or Chinese header
// words or by the export's positions, quoted cells as RFC 4180 has them, and a count of the
// rows it cannot use.
namespace HealthCSVParser {

struct Parsed
{
    QList<HealthEntry> entries;
    int skipped = 0;
};

// Dates without a zone are read in `timeZone`.
Parsed parse(const QString &text, const QTimeZone &timeZone = QTimeZone::systemTimeZone());

// An internet date-time, else "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd" or
// "yyyy/MM/dd HH:mm" in `timeZone`.
std::optional<QDateTime> parseDate(const QString &cell, const QTimeZone &timeZone = QTimeZone::systemTimeZone());

// The characters that end a row outside quotes.
bool isLineBreak(QChar c);

// Whether `text` opens with a character a spreadsheet takes for the start of a formula (=, +,
// -, @, a tab or a carriage return) or with the ' that guards one. The export writes such a
// note behind one more ', and the reader takes that ' off again.
bool needsFormulaGuard(QStringView text);

} // namespace HealthCSVParser
