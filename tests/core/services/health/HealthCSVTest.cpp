// The comma-separated export and import of the health log, with hostile tables.
#include <iterator>

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "HealthTestSupport.h"
#include "support/AddressSpaceCap.h"
#include "core/services/health/HealthCSVParser.h"
#include "core/services/health/HealthCSVWriter.h"
#include "core/services/health/HealthStore.h"

using namespace HealthTestSupport;

namespace {

// Members are built in the order they stand: the directory first, then the zone, then the store,
// whose initializer reads both. They are torn down in reverse, so the store is gone before its
// directory is removed. Each test gets a new fixture and so starts from an empty log.
class HealthCSVTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    // Shanghai was eight hours ahead of UTC on every date used here, so a local 07:20 on 1 May
    // 2024 is expected as 23:20 UTC on 30 April.
    QTimeZone shanghai {"Asia/Shanghai"};
    HealthStore store {root.path(), shanghai};

    // Reads with the same zone as the store, so dates without an offset mean Shanghai time in
    // both.
    HealthCSVParser::Parsed parse(const QString &text) { return HealthCSVParser::parse(text, shanghai); }
};

} // namespace

TEST_F(HealthCSVTest, ExportRows)
{
    // An empty log still exports, as the header alone with no line break after it.
    EXPECT_EQ(store.exportCSV(), HealthCSVWriter::header);
    // The evening reading goes in before the morning one, so the export below can only match if it
    // sorts by time.
    ASSERT_TRUE(store.add(entry(pressure(128, 82, std::nullopt, BPSession::evening), utc("2024-05-01T21:40:00Z"),
        QStringLiteral("before bed"))));
    ASSERT_TRUE(
        store.add(entry(glucose(108, GlucoseUnit::mgdL, GlucoseTiming::afterMeal), utc("2024-05-01T08:00:00Z"))));
    ASSERT_TRUE(store.add(entry(weight(68.4), utc("2024-05-02T08:00:00Z"))));
    // Rows run oldest first and each has eleven cells, empty where the metric has no value.
    // Glucose keeps the unit it was entered in and is written with one decimal, 108 as 108.0. Line
    // breaks stand between rows, so the last row ends without one.
    EXPECT_EQ(store.exportCSV(),
        HealthCSVWriter::header
            + QStringLiteral("\n2024-05-01T08:00:00Z,bloodGlucose,,,,,108.0,mg/dL,afterMeal,,"
                             "\n2024-05-01T21:40:00Z,bloodPressure,128,82,,evening,,,,,before bed"
                             "\n2024-05-02T08:00:00Z,weight,,,,,,,,68.4,"));
    // A note is quoted only when it needs it: the comma forces quotes here, a quote mark inside is
    // doubled in the next case, and plain text stays bare.
    EXPECT_EQ(HealthCSVWriter::noteCell(QStringLiteral("a, b")), QStringLiteral("\"a, b\""));
    EXPECT_EQ(HealthCSVWriter::noteCell(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(HealthCSVWriter::noteCell(QStringLiteral("plain")), QStringLiteral("plain"));

    // Importing the export into the same log adds nothing and writes nothing.
    const QByteArray before = readFile(store.fileURL());
    // The summary counts added rows, then rows the log already holds, then skipped ones. All three
    // rows are recognised as present.
    EXPECT_EQ(store.importData(store.exportCSV()->toUtf8(), QStringLiteral("log.csv")),
        (HealthStore::ImportSummary {0, 3, 0}));
    // Comparing bytes shows that an import without news leaves the file's content unchanged.
    EXPECT_EQ(readFile(store.fileURL()), before);
}

TEST_F(HealthCSVTest, HostileNotesSurviveExportThenImport)
{
    // Each note holds something that could break a row: separators, quotes, a line feed, a lone
    // carriage return, a note of nothing but quotes, and the Unicode line separator U+2028.
    const QStringList notes {QStringLiteral("a, b"), QStringLiteral("say \"hi\", then\nleave"),
        QStringLiteral("carriage\rreturn"), QStringLiteral("\"\""), QStringLiteral("x\u2028y,")};
    // Times one hour apart give the entries a definite order, which the comparison of the lists at
    // the end relies on.
    QDateTime at = utc("2024-05-01T07:00:00Z");
    for (const QString &note : notes) {
        ASSERT_TRUE(store.add(entry(pressure(120, 80), at, note)));
        at = at.addSecs(3600);
    }
    QTemporaryDir other;
    // The import goes to a second log in its own directory, because the first would count every
    // row as already present.
    HealthStore copy(other.path(), shanghai);
    EXPECT_EQ(copy.importData(store.exportCSV()->toUtf8(), QStringLiteral("log.csv")),
        (HealthStore::ImportSummary {int(notes.size()), 0, 0}));
    QStringList imported;
    // The entries are listed newest first, so prepending restores the order in which the notes
    // were added. A note that got lost turns into an empty string and fails the comparison.
    for (const HealthEntry &read : copy.entries())
        imported.prepend(read.note.value_or(QString()));
    EXPECT_EQ(imported, notes);
}

TEST_F(HealthCSVTest, FormulaLikeNotesAreGuardedAndComeBackAsWritten)
{
    // The guard is an apostrophe put before a note that starts with =, +, -, @, a tab, a carriage
    // return or an apostrophe. Only the first character counts, so "ends -2 or =1" stays bare. The
    // guard goes on before quoting: =A1,B1 becomes '=A1,B1 and only then gets its quotes. An
    // apostrophe already there is guarded too, so that taking one off gives back the note as
    // written.
    const struct
    {
        QString note;
        QString cell;
    } cases[] = {
        {QStringLiteral("=1+1"), QStringLiteral("'=1+1")},
        {QStringLiteral("+cmd"), QStringLiteral("'+cmd")},
        {QStringLiteral("-2"), QStringLiteral("'-2")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("'quoted already"), QStringLiteral("''quoted already")},
        {QStringLiteral("'"), QStringLiteral("''")},
        {QStringLiteral("\tindented"), QStringLiteral("'\tindented")},
        {QStringLiteral("=A1,B1"), QStringLiteral("\"'=A1,B1\"")},
        {QStringLiteral("\r=1"), QStringLiteral("\"'\r=1\"")},
        {QStringLiteral("ends -2 or =1"), QStringLiteral("ends -2 or =1")},
    };
    QDateTime at = utc("2024-05-01T07:00:00Z");
    QStringList rows {HealthCSVWriter::header};
    for (const auto &c : cases) {
        // The same weight each time, so only the time and the note tell the rows apart.
        ASSERT_TRUE(store.add(entry(weight(68.4), at, c.note)));
        // The numbers stay numbers: only the note cell is guarded.
        rows.append(at.toString(Qt::ISODate) + QStringLiteral(",weight,,,,,,,,68.4,") + c.cell);
        at = at.addSecs(3600);
    }
    // The export is an optional, so it is asserted before it is dereferenced.
    const std::optional<QString> exported = store.exportCSV();
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, rows.join(u'\n'));

    const QString path = root.filePath(QStringLiteral("health-log.csv"));
    // The table goes through a file as UTF-8, so the tab and the carriage return must also survive
    // being written and read.
    ASSERT_TRUE(writeFile(path, exported->toUtf8()));
    QTemporaryDir other;
    HealthStore copy(other.path(), shanghai);
    // Every one of the eleven cases has to arrive as an entry of its own, with no duplicates and
    // no skipped rows.
    ASSERT_EQ(copy.importData(readFile(path), QStringLiteral("health-log.csv")),
        (HealthStore::ImportSummary {int(std::size(cases)), 0, 0}));
    QStringList expected;
    for (const auto &c : cases)
        expected.append(c.note);
    QStringList imported;
    for (const HealthEntry &read : copy.entries())
        imported.prepend(read.note.value_or(QString()));
    EXPECT_EQ(imported, expected);

    // A reader that meets the guard in someone else's table takes it off the same way.
    const HealthCSVParser::Parsed foreign
        = parse(QStringLiteral("date,weight,note\n2024-05-01,70,'=2\n2024-05-02,70,'ok"));
    // Both rows must be there before they are indexed, hence the assertion.
    ASSERT_EQ(foreign.entries.size(), 2);
    EXPECT_EQ(foreign.entries.at(0).note, QStringLiteral("=2"));
    // The apostrophe comes off only before a character that would have been guarded. '=2 gives =2,
    // but o is no such character, so 'ok keeps its apostrophe.
    EXPECT_EQ(foreign.entries.at(1).note, QStringLiteral("'ok"));
}

TEST_F(HealthCSVTest, ReaderTable)
{
    // Some rows sit right at a limit. 720 mg/dL is about 39.96 mmol/L and is taken, 730 is about
    // 40.5 and is not. 7e1 and 0x46 would both be a valid weight of 70, so they are refused for
    // their form, not their size. The date 01/05/2024 is refused although 01.05.2024 is read. An
    // open quote runs to the end of the text, so the row after it becomes part of the note and is
    // neither an entry nor skipped.
    const struct
    {
        const char *name;
        QString text;
        int entries;
        // Counts rows that held something but gave no entry. The header and blank lines, even
        // those with only spaces and tabs, are not counted.
        int skipped;
    } cases[] = {
        {"semicolons", QStringLiteral("date;systolic;diastolic\n2024-05-01 07:20;120;80\n2024-05-02 07:20;121;80"), 2,
            0},
        {"semicolons without a header", QStringLiteral("\n01.05.2024 07:20;128;82;72;morning"), 1, 0},
        {"a comma note in a semicolon table", QStringLiteral("date;systolic;diastolic;note\n2024-05-01;120;80;a, b, c"),
            1, 0},
        {"more commas than semicolons", QStringLiteral("date,systolic,diastolic,note\n2024-05-01,120,80,a; b"), 1, 0},
        {"slash day first", QStringLiteral("date,systolic,diastolic\n01/05/2024,120,80"), 0, 1},
        {"systolic with a fraction", QStringLiteral("date,systolic,diastolic\n2024-05-01,120.0,80"), 0, 1},
        {"glucose 720 mg/dL", QStringLiteral("date,glucose,unit\n2024-05-01,720,mg/dL"), 1, 0},
        {"glucose 730 mg/dL", QStringLiteral("date,glucose,unit\n2024-05-01,730,mg/dL"), 0, 1},
        {"timing case", QStringLiteral("date,glucose,timing\n2024-05-01,5.6,BeforeMeal"), 0, 1},
        {"weight limits", QStringLiteral("date,weight\n2024-05-01,19.9\n2024-05-01,300"), 1, 1},
        {"blank lines", QStringLiteral("date,systolic,diastolic\n\n  \t\n2024-05-01,120,80\r\n\r\n"), 1, 0},
        {"unterminated quote",
            QStringLiteral("date,systolic,diastolic,note\n2024-05-01,120,80,\"open\n2024-05-02,120,80"), 1, 0},
        {"exotic numbers", QStringLiteral("date,weight\n2024-05-01,7e1\n2024-05-01,nan\n2024-05-01,0x46"), 0, 3},
        {"no header", QStringLiteral("2024-05-01 07:20,128,82,72,morning"), 1, 0},
        {"only a header", QStringLiteral("date,systolic"), 0, 0},
        {"nothing", QString(), 0, 0},
    };
    for (const auto &c : cases) {
        const HealthCSVParser::Parsed parsed = parse(c.text);
        // The case name is printed on failure, as the loop reports every case from the same line.
        EXPECT_EQ(parsed.entries.size(), c.entries) << c.name;
        EXPECT_EQ(parsed.skipped, c.skipped) << c.name;
    }
}

TEST_F(HealthCSVTest, ReadsColumnsByTheirWords)
{
    // A byte-order mark and Chinese header words; glucose and weight fall back beyond these rows.
    const HealthCSVParser::Parsed chinese
        = parse(QStringLiteral("\uFEFF日期,收缩压,舒张压,心率,时段,备注\n2024-05-01 07:20,128,82,250,MORNING,早饭前"));
    // The byte-order mark must not stick to the first header word, or the date column would not be
    // found and there would be no entry.
    ASSERT_EQ(chinese.entries.size(), 1);
    const HealthEntry &read = chinese.entries.first();
    // A pulse of 250 costs only the pulse: the row is kept and the payload has none. The period is
    // matched whatever its case, unlike the glucose timing, where BeforeMeal is refused.
    EXPECT_EQ(read.payload, pressure(128, 82, std::nullopt, BPSession::morning));
    EXPECT_EQ(read.note, QStringLiteral("早饭前"));
    EXPECT_EQ(read.measuredAt, utc("2024-04-30T23:20:00Z"));
    EXPECT_EQ(read.source, BPSource::imported);

    // An empty header cell shifts the columns found after it.
    const HealthCSVParser::Parsed shifted = parse(QStringLiteral("date,,systolic,diastolic\n2024-05-01,x,120,80,"));
    // The empty header cell is not counted, so systolic is looked for in the second cell. Here
    // that cell holds x and the row is skipped; in the next table it holds 120 and the row is
    // read.
    ASSERT_EQ(shifted.skipped, 1);
    const HealthCSVParser::Parsed aligned = parse(QStringLiteral("date,,systolic,diastolic\n2024-05-01,120,80"));
    ASSERT_EQ(aligned.entries.size(), 1);

    // A cell holding "time" left of the date cell is taken as the date column; "timing" is not.
    const HealthCSVParser::Parsed timing = parse(QStringLiteral("taken time,date,weight\n2024-05-01,x,70"));
    // The first column serves as the date, so the x under "date" does no harm.
    ASSERT_EQ(timing.entries.size(), 1);
    EXPECT_EQ(timing.entries.first().payload, weight(70));
    // With "timing" passed over, the date column is the second one, where x is no date.
    EXPECT_EQ(parse(QStringLiteral("timing,date,weight\n2024-05-01,x,70")).skipped, 1);

    // A time column beside days alone gives the time of day; a date cell's own time stays.
    const struct
    {
        const char *text;
        // Expected in UTC, eight hours behind the table: 19:05 becomes 11:05. A 06:00 in the date
        // cell wins over 07:20 in the time column and gives 22:00 the day before. An empty time
        // cell means local midnight, 16:00 the day before.
        const char *measured;
    } times[] = {
        {"date,time,systolic,diastolic\n2024-05-01,07:20,128,82", "2024-04-30T23:20:00Z"},
        {"日期,时间,收缩压,舒张压\n2024-05-01,7:20:30,128,82", "2024-04-30T23:20:30Z"},
        {"Datum;Uhrzeit;Systolisch;Diastolisch\n01.05.2024;19:05;128;82", "2024-05-01T11:05:00Z"},
        {"date,time,systolic,diastolic\n2024-05-01 06:00,07:20,128,82", "2024-04-30T22:00:00Z"},
        {"date,time,systolic,diastolic\n2024-05-01,,128,82", "2024-04-30T16:00:00Z"},
        // A meal ("Mahlzeit") column holds no time of day; a whole "Zeit" beside it does.
        {"Datum;Mahlzeit;Systolisch;Diastolisch\n01.05.2024 07:20;Frühstück;128;82", "2024-04-30T23:20:00Z"},
        {"Datum;Mahlzeit;Zeit;Systolisch;Diastolisch\n01.05.2024;Abendessen;19:05;128;82", "2024-05-01T11:05:00Z"},
        {"date,time (hh:mm),systolic,diastolic\n2024-05-01,07:20,128,82", "2024-04-30T23:20:00Z"},
        {"日期,测量时间,收缩压,舒张压\n2024-05-01,7:20:30,128,82", "2024-04-30T23:20:30Z"},
    };
    for (const auto &t : times) {
        // The table holds plain char literals with Chinese and German words, so they are decoded
        // from UTF-8 here.
        const HealthCSVParser::Parsed timed = parse(QString::fromUtf8(t.text));
        ASSERT_EQ(timed.entries.size(), 1) << t.text;
        EXPECT_EQ(timed.entries.first().measuredAt, utc(t.measured)) << t.text;
    }
    EXPECT_EQ(parse(QStringLiteral("date,time,systolic,diastolic\n2024-05-01,7 Uhr,128,82")).skippedRows,
        (QList<HealthCSVParser::SkippedRow> {{2, HealthCSVParser::SkipReason::time}}));

    const HealthCSVParser::Parsed exported
        = parse(QStringLiteral("date,metric,systolic,diastolic,pulse,period,glucose,unit,timing,weight,note\n"
                               "2024-05-01T08:00:00Z,bloodGlucose,,,,,108.0,mg/dL,afterMeal,,"));
    // The header and row are laid out as the export writes them, so this also holds the reader to
    // the writer's columns.
    ASSERT_EQ(exported.entries.size(), 1);
    EXPECT_EQ(exported.entries.first().payload, glucose(108, GlucoseUnit::mgdL, GlucoseTiming::afterMeal));
}

TEST_F(HealthCSVTest, ImportChoosesItsReader)
{
    // The remaining members keep their defaults, and each refusal below must equal this whole
    // summary.
    const HealthStore::ImportSummary notHealthLog {.notHealthLog = true};
    // The ending of the file name decides, in any case: a good table named .JSON is not tried as a
    // table.
    EXPECT_EQ(store.importData("date,systolic,diastolic\n2024-05-01,120,80", QStringLiteral("log.JSON")), notHealthLog);
    // Bytes that are not valid UTF-8 refuse the whole file instead of skipping one row.
    EXPECT_EQ(
        store.importData("date,systolic,diastolic\n2024-05-01,\xff\xfe,80", QStringLiteral("log.csv")), notHealthLog);
    EXPECT_EQ(store.importData(R"([{"id":"x"}])", QStringLiteral("log")), notHealthLog);
    EXPECT_EQ(store.importData(R"({"name":"a photo album","items":[]})", QStringLiteral("album.json")), notHealthLog);
    // A table that names no health column and gives nothing is not a health log either.
    EXPECT_EQ(store.importData("name,age\nAda,36\nAlan,41", QStringLiteral("people.csv")), notHealthLog);
    EXPECT_EQ(store.importData("", QStringLiteral("empty.csv")), notHealthLog);
    // None of the refused files may have left an entry behind.
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_EQ(store.importData(
                  "date,systolic,diastolic\n2024-05-01,120,80\n2024-05-01,120,80\nbad,1,2", QStringLiteral("log.csv")),
        (HealthStore::ImportSummary {1, 1, 1, {{4, HealthCSVParser::SkipReason::date}}}));
}

TEST_F(HealthCSVTest, SkippedRowsSayWhyWithTheirLine)
{
    using Reason = HealthCSVParser::SkipReason;
    // Line 3 is blank; the quoted note of line 4 runs over two lines, a CR LF being one break.
    const HealthCSVParser::Parsed parsed
        = parse(QStringLiteral("date,metric,systolic,diastolic,pulse,period,glucose,unit,timing,weight,note\r\n"
                               "01/05/2024,bloodPressure,120,80,,,,,,,\r\n"
                               "\r\n"
                               "2024-05-01,bloodPressure,120,80,,,,,,,\"two\r\nlines\"\r\n"
                               "2024-05-02,bloodPressure,120,x,,,,,,,\n"
                               "2024-05-02,bloodPressure,80,120,,,,,,,\n"
                               "2024-05-02,bloodGlucose,,,,,5.6,,BeforeMeal,,\n"
                               "2024-05-02,weight,,,,,,,,400,\n"
                               "2024-05-02,weight,,,,,,,,,\n"));
    EXPECT_EQ(parsed.entries.size(), 1);
    EXPECT_EQ(parsed.skipped, 6);
    EXPECT_EQ(parsed.skippedRows,
        (QList<HealthCSVParser::SkippedRow> {{2, Reason::date}, {6, Reason::number}, {7, Reason::range},
            {8, Reason::timing}, {9, Reason::range}, {10, Reason::number}}));
}

// A row of more cells than any table has stops keeping them and is named as skipped: a line of
// sixteen million separators reads in a quarter of a gigabyte, not a cell object per separator.
TEST_F(HealthCSVTest, ARowOfCountlessCellsIsSkippedWithinBoundedMemory)
{
    using Reason = HealthCSVParser::SkipReason;
    // Three filled cells plus as many commas as a row may have cells always exceed the limit,
    // whatever its value.
    const QString wide = QStringLiteral("2024-05-01,120,80") + QString(HealthCSVParser::maximumCellsPerRow, u',');
    const struct
    {
        QString text;
        QList<HealthCSVParser::SkippedRow> skipped;
        // In the first case the overlong row stands between two good ones, and both must still be
        // read.
        qsizetype entries;
    } cases[] = {
        {QStringLiteral("2024-05-01,120,80\n") + wide + QStringLiteral("\n2024-05-02,121,81"), {{2, Reason::cells}}, 2},
        {QString(100'000, u';'), {{1, Reason::cells}}, 0},
        {QStringLiteral("date;systolic;diastolic\n01.05.2024;120;80") + QString(100'000, u';'), {{2, Reason::cells}},
            0},
    };
    for (const auto &c : cases) {
        const HealthCSVParser::Parsed parsed = parse(c.text);
        EXPECT_EQ(parsed.skippedRows, c.skipped);
        EXPECT_EQ(parsed.entries.size(), c.entries);
    }
    // The cap is 256 MiB. Sixteen million UTF-16 characters take 32 MB, but one QString of 24
    // bytes per cell would take 384 MB on a 64-bit system.
    EXPECT_TRUE(runsWithinAddressSpace(256LL << 20, [this] {
        const HealthCSVParser::Parsed parsed = parse(QString(16'000'000, u';'));
        return parsed.skippedRows == QList<HealthCSVParser::SkippedRow> {{1, HealthCSVParser::SkipReason::cells}};
    }));
}

TEST_F(HealthCSVTest, ReadsAGermanSpreadsheetTable)
{
    // Semicolons, day-first dates with points, decimal commas and German header words.
    const HealthCSVParser::Parsed pressures = parse(
        QStringLiteral("Datum;Systolisch;Diastolisch;Puls;Notiz\n01.05.2024 07:20;128;82;72;nach dem Aufstehen\n"
                       "2.5.2024, 21:05:30;131;84;;\n31.02.2024;120;80;;\n"));
    ASSERT_EQ(pressures.entries.size(), 2);
    // The table has no period column, so the session is other.
    EXPECT_EQ(pressures.entries.at(0).payload, pressure(128, 82, 72, BPSession::other));
    EXPECT_EQ(pressures.entries.at(0).measuredAt, utc("2024-04-30T23:20:00Z"));
    EXPECT_EQ(pressures.entries.at(0).note, QStringLiteral("nach dem Aufstehen"));
    // The day and month may have one digit, and a comma may stand between date and time: 21:05:30
    // in Shanghai is 13:05:30 UTC. The empty pulse cell does not cost the row.
    EXPECT_EQ(pressures.entries.at(1).measuredAt, utc("2024-05-02T13:05:30Z"));
    // 31 February is refused, not rolled over into March.
    EXPECT_EQ(pressures.skippedRows, (QList<HealthCSVParser::SkippedRow> {{4, HealthCSVParser::SkipReason::date}}));

    // With semicolons between the cells, both 70,5 and 70.5 are read as 70.5.
    const HealthCSVParser::Parsed weights = parse(QStringLiteral("Datum;Gewicht\n01.05.2024;70,5\n02.05.2024;70.5\n"));
    ASSERT_EQ(weights.entries.size(), 2);
    EXPECT_EQ(weights.entries.at(0).payload, weight(70.5));
    EXPECT_EQ(weights.entries.at(1).payload, weight(70.5));
    // Without a timing column the glucose reading counts as random.
    const HealthCSVParser::Parsed sugar = parse(QStringLiteral("Datum;Blutzucker;Einheit\n01.05.2024;5,6;mmol/L\n"));
    ASSERT_EQ(sugar.entries.size(), 1);
    EXPECT_EQ(sugar.entries.at(0).payload, glucose(5.6, GlucoseUnit::mmolL, GlucoseTiming::random));

    // A comma-separated table reads no decimal comma, not even in a quoted cell.
    EXPECT_EQ(parse(QStringLiteral("date,weight\n2024-05-01,\"70,5\"")).skippedRows,
        (QList<HealthCSVParser::SkippedRow> {{2, HealthCSVParser::SkipReason::number}}));
}
