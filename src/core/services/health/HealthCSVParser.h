#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

#include "core/models/HealthEntry.h"

// A lenient reader of comma-separated health tables: columns by English, Chinese or German
// header words or by the export's positions, quoted cells as RFC 4180 has them, and the rows it
// cannot use with the reason. A table whose first line holds at least as many semicolons as
// commas is read as separated by semicolons, with decimal commas. A time column beside a date
// column that holds days only gives each reading its time of day.
namespace HealthCSVParser {

// Why a row gave no entry.
enum class SkipReason {
    date,   // no date form reads the date cell
    number, // a value the row needs is missing or not a number
    range,  // a value lies outside what may be stored
    timing, // the glucose timing is not one of the known words
    cells,  // more cells than `maximumCellsPerRow`
    time,   // the time column beside a day does not read as a time of day
};

// The most cells a row is read into; the export writes 11. Past it a row is skipped, its
// further cells never kept.
inline constexpr qsizetype maximumCellsPerRow = 64;

struct SkippedRow
{
    qsizetype line = 0; // of the file, from 1
    SkipReason reason = SkipReason::date;
    bool operator==(const SkippedRow &) const = default;
};

struct Parsed
{
    QList<HealthEntry> entries;
    int skipped = 0;
    QList<SkippedRow> skippedRows; // every skipped row, in row order
    // Whether the first line names health columns (a date or a pressure).
    bool header = false;
};

// Dates without a zone are read in `timeZone`.
Parsed parse(const QString &text, const QTimeZone &timeZone = QTimeZone::systemTimeZone());

// An internet date-time, else "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
// "yyyy/MM/dd HH:mm" or "dd.MM.yyyy" with an optional "HH:mm" or "HH:mm:ss" in `timeZone`.
std::optional<QDateTime> parseDate(const QString &cell, const QTimeZone &timeZone = QTimeZone::systemTimeZone());

// The characters that end a row outside quotes.
bool isLineBreak(QChar c);

// Whether `text` opens with a character a spreadsheet takes for the start of a formula (=, +,
// -, @, a tab or a carriage return) or with the ' that guards one. The export writes such a
// note behind one more ', and the reader takes that ' off again.
bool needsFormulaGuard(QStringView text);

} // namespace HealthCSVParser
