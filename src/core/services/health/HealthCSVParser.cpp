/*
 * Turns exported text into health entries, one per data row. The first line that is not blank
 * decides the separator, the text is cut into rows of cells, and the first row either names the
 * columns or is data in a fixed order. Each row then passes through momentOf and payloadOf, which
 * return a value or the reason for skipping it, so a bad row is counted and the rest are still
 * read. The separator also decides whether a decimal comma is accepted.
 */
#include "core/services/health/HealthCSVParser.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <variant>

#include "core/models/HealthJson.h"
#include "core/services/health/HealthValidator.h"

namespace HealthCSVParser {

namespace {

// The quoted mark outlives the parsing because parse trims stray quote marks only from cells that
// were not quoted.
struct Cell
{
    QString text;
    bool quoted = false;
    bool empty = true; // nothing at all between its commas
};

// Blank rows are dropped by rowsOf, while overlong ones are kept so that parse can report them
// with their line.
struct Row
{
    QList<Cell> cells;
    bool blank = true;     // only spaces and tabs
    bool overlong = false; // had more than maximumCellsPerRow cells
    qsizetype line = 1;    // where the row starts, from 1
};

// Includes Unicode spaces such as the no-break space, but no line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Rows of cells. Outside quotes `separator` ends a cell and a line break a row; a cell opening
// with a quote (after spaces) runs to the closing quote, "" standing for one quote.
QList<Row> rowsOf(const QString &text, QChar separator)
{
    // The row and cell being built are shared by the helpers below; endRow relies on the line
    // counter having moved on already.
    QList<Row> rows;
    qsizetype line = 1;
    Row row;
    Cell cell;
    // In a quoted cell; a carriage return and line feed count as one break.
    const auto countBreak = [&text, &line](qsizetype at) {
        // The carriage return of a pair is passed over and its line feed counted, so the line
        // numbers stay right after a cell that spans several lines.
        if (isLineBreak(text.at(at)) && !(text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n'))
            ++line;
    };
    // Cells beyond the limit are thrown away and only the mark remains, which bounds the memory a
    // single line can take.
    const auto endCell = [&] {
        if (row.cells.size() < maximumCellsPerRow)
            row.cells.append(cell);
        else
            row.overlong = true;
        cell = Cell();
    };
    // The last cell of a row has no separator after it, so it is closed here. A blank row
    // disappears, yet its line has been counted.
    const auto endRow = [&] {
        endCell();
        if (!row.blank)
            rows.append(row);
        row = Row();
        row.line = line;
    };
    const qsizetype length = text.size();
    qsizetype i = 0;
    bool atCellStart = true;
    while (i < length) {
        const QChar c = text.at(i);
        if (atCellStart) {
            // Looks past spaces and tabs without moving on. If no quote follows, i still stands at
            // the first of them and they become part of the cell.
            qsizetype j = i;
            while (j < length && (text.at(j) == u' ' || text.at(j) == u'\t'))
                ++j;
            if (j < length && text.at(j) == u'"') {
                cell.quoted = true;
                cell.empty = false;
                row.blank = false;
                i = j + 1;
                // Separators and line breaks are plain text in here. Without a closing quote the
                // cell takes everything up to the end of the text.
                while (i < length) {
                    if (text.at(i) == u'"') {
                        // A doubled quote stands for one and the cell goes on, so "a""b" reads as
                        // a"b.
                        if (i + 1 < length && text.at(i + 1) == u'"') {
                            cell.text += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    countBreak(i);
                    cell.text += text.at(i++);
                }
                // Whatever follows the closing quote belongs to the same cell, and a further quote
                // there is plain text.
                atCellStart = false;
                continue;
            }
        }
        atCellStart = false;
        if (c == separator) {
            // A line of bare separators is thus kept as a row with empty cells and does not vanish
            // like a blank line.
            row.blank = false;
            endCell();
            atCellStart = true;
            ++i;
        } else if (isLineBreak(c)) {
            // Counted before endRow, which gives this number to the next row.
            ++line;
            endRow();
            atCellStart = true;
            // Stepping over both characters of a pair keeps it from ending a second row and
            // counting a second line.
            i += (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n') ? 2 : 1;
        } else {
            // Takes everything up to the next separator or break at once, at least one character.
            // A quote inside an unquoted cell stays as text.
            qsizetype end = i;
            while (end < length && text.at(end) != separator && !isLineBreak(text.at(end)))
                ++end;
            const QStringView run = QStringView(text).mid(i, end - i);
            if (cell.quoted) {
                // Text after a closing quote is kept, bar spaces.
                for (const QChar after : run)
                    if (after != u' ')
                        cell.text += after;
            } else {
                cell.text += run;
            }
            cell.empty = false;
            if (!std::all_of(run.begin(), run.end(), isBlank))
                row.blank = false;
            i = end;
        }
    }
    // Closes a last row without a line break; after a final break the row is blank and dropped.
    endRow();
    return rows;
}

// Removes plain spaces only, plus double quotes if asked. Tabs stay, in contrast to trimmedBlanks.
QString trimmed(const QString &text, bool quotesToo)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto trims = [quotesToo](QChar c) { return c == u' ' || (quotesToo && c == u'"'); };
    while (start < end && trims(text.at(start)))
        ++start;
    while (end > start && trims(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Headings are trimmed of Unicode spaces too, as parse compares one of them as a whole.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Whether the first line that is not blank holds semicolons, at least as many as commas.
bool separatedBySemicolons(QStringView text)
{
    // A carriage return and line feed leave an empty line between them here, which counts as blank
    // and is stepped over.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text.at(end)))
            ++end;
        const QStringView line = text.mid(start, end - start);
        if (!std::all_of(line.begin(), line.end(), isBlank))
            return line.count(u';') > 0 && line.count(u';') >= line.count(u',');
        start = end + 1;
    }
    return false;
}

// Positions of the cells within a row. An unset one means that the file has no such column, and
// parse reads it as an empty cell.
struct Columns
{
    std::optional<qsizetype> date, time, metric, systolic, diastolic, pulse, period, glucose, unit, timing, weight,
        note;
};

// The leftmost cell containing any of the words wins, whatever the order of the words; parts of
// words count, so "systol" also finds "systolisch". The fallback is the column's usual position.
std::optional<qsizetype> find(
    const QStringList &header, std::initializer_list<const char16_t *> words, std::optional<qsizetype> fallback)
{
    for (qsizetype i = 0; i < header.size(); ++i)
        for (const char16_t *word : words)
            if (header.at(i).contains(QStringView(word)))
                return i;
    return fallback;
}

// Header words of a time-of-day column as devices write them in their exports: read from the
// files, matched and never shown, so they are no interface texts.
constexpr const char16_t *timeColumnWords[]
    = {u"uhrzeit", u"time", u"时间", u"時間", u"時刻", u"heure", u"время", u"hora", u"zeit"};

// Whether `cell` holds `word` as a whole word: not inside a longer one ("zeit" is no word of
// "Mahlzeit", meal). Words of scripts written without spaces match anywhere.
bool holdsWord(const QString &cell, QStringView word)
{
    // The first character decides for the whole word, which must therefore not be empty.
    const QChar::Script script = word.front().script();
    if (script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana)
        return cell.contains(word);
    const auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber(); };
    // A hit inside a longer word does not end the search: in "mahlzeit zeit" the first is refused
    // and the second accepted.
    for (qsizetype at = cell.indexOf(word); at >= 0; at = cell.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordCharacter(cell.at(at - 1))) && (end == cell.size() || !isWordCharacter(cell.at(end))))
            return true;
    }
    return false;
}

// The first of those words, in their order, that a header cell other than `date` holds.
std::optional<qsizetype> findTime(const QStringList &header, std::optional<qsizetype> date)
{
    // The words form the outer loop, so an earlier word wins even in a later column: with "time
    // zone" before "uhrzeit", the latter is taken. An unset date equals no index and rules out no
    // cell.
    for (const char16_t *word : timeColumnWords)
        for (qsizetype i = 0; i < header.size(); ++i)
            if (i != date && holdsWord(header.at(i), QStringView(word)))
                return i;
    return std::nullopt;
}

// The moment of a row: the date cell joined with the time cell when the date cell holds a day
// alone, else the date cell by itself.
std::variant<QDateTime, SkipReason> momentOf(const QString &day, const QString &time, const QTimeZone &timeZone)
{
    // "2024-05-12" and "08:30" are joined and parsed. If the date cell already holds a time, the
    // joined text cannot be read and the cell is parsed by itself below.
    if (!time.isEmpty()) {
        if (const std::optional<QDateTime> joined = parseDate(day + u' ' + time, timeZone))
            return *joined;
        // Midnight is a probe: if the day can be read with it, the time cell was at fault, so
        // "2024-05-12" with "25:99" is reported as a bad time and not as a bad date.
        if (parseDate(day + QStringLiteral(" 00:00"), timeZone))
            return SkipReason::time;
    }
    if (const std::optional<QDateTime> date = parseDate(day, timeZone))
        return *date;
    return SkipReason::date;
}

// With `decimalComma` a comma may stand for the point.
std::optional<double> decimal(QString text, bool decimalComma)
{
    // "72,5" becomes 72.5, while "1.234,5" has a point already, keeps its comma and is refused by
    // the pattern.
    if (decimalComma && !text.contains(u'.'))
        text.replace(u',', u'.');
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?(?:\d+(?:\.\d*)?|\.\d+)$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// Takes an optional sign and digits only, so "128.0" is refused. A number too large for 64 bits
// fails in the conversion and gives nothing.
std::optional<qint64> whole(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?\d+$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A named metric decides the kind of entry. With an empty one, a filled weight cell comes first,
// then a filled glucose cell, and anything else is read as blood pressure, including a metric name
// that is not known here.
std::variant<HealthPayload, SkipReason> payloadOf(const QString &metric, const Columns &columns, bool decimalComma,
    const std::function<QString(std::optional<qsizetype>)> &cell)
{
    const bool weightKind = metric.contains(QStringLiteral("weight"))
        || (metric.isEmpty() && columns.weight && !cell(columns.weight).isEmpty());
    const bool glucoseKind = !weightKind
        && (metric.contains(QStringLiteral("glucose"))
            || (metric.isEmpty() && columns.glucose && !cell(columns.glucose).isEmpty()));
    if (weightKind) {
        const std::optional<double> kilograms = decimal(cell(columns.weight), decimalComma);
        if (!kilograms)
            return SkipReason::number;
        // Both limits are allowed, here as in the glucose check.
        if (!(*kilograms >= 20 && *kilograms <= 300))
            return SkipReason::range;
        return HealthPayload {HealthPayload::Weight {*kilograms}};
    }
    if (glucoseKind) {
        // Any unit text without "mg", an empty one included, means mmol/L.
        const GlucoseUnit unit
            = cell(columns.unit).toLower().contains(QStringLiteral("mg")) ? GlucoseUnit::mgdL : GlucoseUnit::mmolL;
        const std::optional<double> value = decimal(cell(columns.glucose), decimalComma);
        if (!value)
            return SkipReason::number;
        const QString timingText = cell(columns.timing);
        // An empty timing falls back to random, but a text that is no known timing skips the row.
        const std::optional<GlucoseTiming> timing
            = timingText.isEmpty() ? GlucoseTiming::random : GlucoseTimings.fromRawValue(timingText);
        if (!timing)
            return SkipReason::timing;
        // The limits are in mmol/L, so a value in mg/dL is converted for the check; the payload
        // keeps the number and the unit as written.
        const double mmol = glucoseInMmolL(*value, unit);
        if (!(mmol >= 1 && mmol <= 40))
            return SkipReason::range;
        return HealthPayload {HealthPayload::BloodGlucose {*value, unit, *timing}};
    }
    const std::optional<qint64> systolic = whole(cell(columns.systolic));
    const std::optional<qint64> diastolic = whole(cell(columns.diastolic));
    if (!systolic || !diastolic)
        return SkipReason::number;
    // An unknown or empty period does not cost the row and becomes other.
    const std::optional<BPSession> session = BPSessions.fromRawValue(cell(columns.period).toLower());
    // The pulse is optional: unreadable text or a value outside 30 to 220 is dropped and the
    // pressure kept, whereas systolic and diastolic are both required.
    std::optional<qint64> pulse = whole(cell(columns.pulse));
    if (pulse && (*pulse < 30 || *pulse > 220))
        pulse.reset();
    HealthPayload payload {
        HealthPayload::BloodPressure {*systolic, *diastolic, pulse, session.value_or(BPSession::other)}};
    // The validator judges the finished payload, and any issue it finds is reported as a range
    // error.
    if (HealthValidator::issue(payload))
        return SkipReason::range;
    return payload;
}

} // namespace

// Looks at one character, so callers must treat a carriage return and line feed as a pair
// themselves.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// True for text that a spreadsheet could take for a formula because of its first character. The
// apostrophe is on the list too, so a text that starts with one can be told apart from a guard put
// before it.
bool needsFormulaGuard(QStringView text)
{
    static constexpr QStringView leads = u"=+-@\t\r'";
    return !text.isEmpty() && leads.contains(text.front());
}

std::optional<QDateTime> parseDate(const QString &cell, const QTimeZone &timeZone)
{
    // What this form yields is returned as it is; timeZone applies only to the forms below.
    if (const std::optional<QDateTime> internet = HealthJson::parseDate(cell))
        return internet;
    // Year first with hyphens, year first with slashes, and day first with points. The time may be
    // left out except with slashes, where a day alone is refused.
    static const std::array<QRegularExpression, 3> forms {
        QRegularExpression(QStringLiteral(
            R"(^(?<y>\d{4})-(?<M>\d{1,2})-(?<d>\d{1,2})(?: (?<h>\d{1,2}):(?<m>\d{2})(?::(?<s>\d{2}))?)?$)")),
        QRegularExpression(QStringLiteral(R"(^(?<y>\d{4})/(?<M>\d{1,2})/(?<d>\d{1,2}) (?<h>\d{1,2}):(?<m>\d{2})$)")),
        QRegularExpression(QStringLiteral(
            R"(^(?<d>\d{1,2})\.(?<M>\d{1,2})\.(?<y>\d{4})(?:,? (?<h>\d{1,2}):(?<m>\d{2})(?::(?<s>\d{2}))?)?$)")),
    };
    for (const QRegularExpression &form : forms) {
        const QRegularExpressionMatch match = form.match(cell);
        if (!match.hasMatch())
            continue;
        // A part left out of the text is captured as empty and converts to 0, so a day alone means
        // midnight. "12.05.2024, 8:30" gives 2024-05-12 at 08:30:00.
        const auto part = [&match](QStringView name) { return match.captured(name).toInt(); };
        const QDate day(part(u"y"), part(u"M"), part(u"d"));
        const QTime time(part(u"h"), part(u"m"), part(u"s"));
        // A day such as 2024-02-30 fits the pattern but does not exist. Returning at once loses
        // nothing, as the separators let a text fit one form only.
        if (!day.isValid() || !time.isValid())
            return std::nullopt;
        const QDateTime dateTime(day, time, timeZone);
        return dateTime.isValid() ? std::optional<QDateTime>(dateTime) : std::nullopt;
    }
    return std::nullopt;
}

Parsed parse(const QString &text, const QTimeZone &timeZone)
{
    QString body = text;
    // A byte order mark before the first cell would hide its opening quote from rowsOf and spoil a
    // comparison of the whole heading.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const bool semicolons = separatedBySemicolons(body);
    const QList<Row> rows = rowsOf(body, semicolons ? u';' : u',');
    if (rows.isEmpty())
        return {};

    QStringList header;
    for (const Cell &cell : rows.first().cells)
        if (!cell.empty)
            header.append(trimmedBlanks(cell.text.toLower()));
    // The words are written in lower case, which works because the headings were lowered above.
    const auto anyContains = [&header](std::initializer_list<const char16_t *> words) {
        for (const QString &cell : std::as_const(header))
            for (const char16_t *word : words)
                if (cell.contains(QStringView(word)))
                    return true;
        return false;
    };
    // Here the heading must equal the word exactly; without such a column the filled cells decide
    // the kind of each row.
    const bool namesMetric = header.contains(QStringLiteral("metric"));

    // Heading words as files exported in English, Chinese and German name their columns: part of
    // the files read, matched and never shown.
    Columns columns;
    qsizetype firstDataRow = 0;
    Parsed parsed;
    // If none of these words turns up, the first row is taken for data and read like the others.
    if (anyContains({u"date", u"日期", u"systolic", u"收缩", u"datum", u"systol"})) {
        parsed.header = true;
        firstDataRow = 1;
        columns.date = find(header, {u"date", u"日期", u"时间", u"time", u"datum"}, 0);
        columns.time = findTime(header, columns.date);
        if (namesMetric)
            columns.metric = find(header, {u"metric"}, 1);
        columns.systolic = find(header, {u"systolic", u"收缩", u"高压", u"systol"}, 2);
        columns.diastolic = find(header, {u"diastolic", u"舒张", u"低压", u"diastol"}, 3);
        columns.pulse = find(header, {u"pulse", u"心率", u"脉搏", u"puls"}, 4);
        columns.period = find(header, {u"period", u"时段"}, 5);
        columns.glucose = find(header, {u"glucose", u"血糖", u"glukose", u"blutzucker"}, 6);
        columns.unit = find(header, {u"unit", u"单位", u"einheit"}, 7);
        columns.timing = find(header, {u"timing", u"时机"}, 8);
        columns.weight = find(header, {u"weight", u"体重", u"gewicht"}, 9);
        columns.note = find(header, {u"note", u"备注", u"notiz", u"bemerkung"}, 10);
    } else {
        // Without headings the order is date, systolic, diastolic, pulse and period. Weight and
        // glucose stay unset, so a row without a metric is read as blood pressure.
        columns.date = 0;
        if (namesMetric)
            columns.metric = find(header, {u"metric"}, 1);
        columns.systolic = 1;
        columns.diastolic = 2;
        columns.pulse = 3;
        columns.period = 4;
    }

    // Taken once, so that all entries of an import share one creation time, in whole seconds.
    const QDateTime createdAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    for (qsizetype r = firstDataRow; r < rows.size(); ++r) {
        const QList<Cell> &cells = rows.at(r).cells;
        const auto cell = [&cells](std::optional<qsizetype> column) {
            // A row may be shorter than the heading; its absent cells read as empty instead of
            // failing.
            if (!column || *column >= cells.size())
                return QString();
            const Cell &found = cells.at(*column);
            return trimmed(found.text, !found.quoted);
        };
        const auto skip = [&parsed, line = rows.at(r).line](SkipReason reason) {
            ++parsed.skipped;
            parsed.skippedRows.append({line, reason});
        };
        // Comes first because cells of such a row have been thrown away, so its content cannot be
        // relied on.
        if (rows.at(r).overlong) {
            skip(SkipReason::cells);
            continue;
        }
        const std::variant<QDateTime, SkipReason> moment
            = momentOf(cell(columns.date), columns.time ? cell(columns.time) : QString(), timeZone);
        if (const SkipReason *reason = std::get_if<SkipReason>(&moment)) {
            skip(*reason);
            continue;
        }
        const QDateTime &date = std::get<QDateTime>(moment);
        const std::variant<HealthPayload, SkipReason> read
            = payloadOf(cell(columns.metric).toLower(), columns, semicolons, cell);
        if (const SkipReason *reason = std::get_if<SkipReason>(&read)) {
            skip(*reason);
            continue;
        }
        const HealthPayload *payload = std::get_if<HealthPayload>(&read);
        std::optional<QString> note;
        if (columns.note && !cell(columns.note).isEmpty()) {
            note = cell(columns.note);
            // Takes off an apostrophe only where it guards something: "'=1+2" becomes "=1+2",
            // while "'tis" keeps its own.
            if (note->startsWith(u'\'') && needsFormulaGuard(QStringView(*note).mid(1)))
                note->remove(0, 1);
        }
        // Each row gets a new identifier, so reading the same text twice gives entries with
        // different ones.
        parsed.entries.append(HealthEntry {
            QUuid::createUuid(), payload->metric(), date, *payload, note, BPSource::imported, createdAt, std::nullopt});
    }
    return parsed;
}

} // namespace HealthCSVParser
