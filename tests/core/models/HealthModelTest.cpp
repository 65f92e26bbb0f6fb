// Health values: their JSON form, display texts, validation, grading and statistics.
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/models/BloodPressureReading.h"
#include "core/models/HealthEntry.h"
#include "core/models/HealthJson.h"
#include "core/services/health/BPClassifier.h"
#include "core/services/health/BPStatisticsBuilder.h"
#include "core/services/health/GlucoseClassifier.h"
#include "core/services/health/HealthValidator.h"
#include "../services/health/HealthTestSupport.h"

using namespace HealthTestSupport;

namespace {

// Builds a complete entry around the given payload. `extra` is placed between createdAt and
// payload, so it has to be empty or end with its own comma, as in "note":null, to keep the JSON
// well formed.
QByteArray entryJson(const char *payload, const char *extra = "")
{
    return QByteArrayLiteral(
               R"({"id":"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab","metric":"bloodPressure",)"
               R"("measuredAt":"2024-05-01T07:20:00Z","source":"manual","createdAt":"2024-05-01T07:21:00Z",)")
        + extra + QByteArrayLiteral(R"("payload":)") + payload + '}';
}

// Parses and converts in one step. The "$" is the path of the document root, the same notation as
// "$.n" further down. Errors from either step are passed on to the caller.
HealthEntry readEntry(const QByteArray &json)
{
    return HealthEntry::fromJson(HealthJson::parse(json), QStringLiteral("$"));
}

// Turns the exception into a value that can be compared: nullopt means the entry was read, a text
// means it was refused. An exception of another type is not caught and fails the test.
std::optional<QString> readError(const QByteArray &json)
{
    try {
        readEntry(json);
    } catch (const HealthJsonError &error) {
        return error.description();
    }
    return std::nullopt;
}

} // namespace

TEST(HealthJson, PayloadNeedsExactlyOneCaseKey)
{
    const QString message = QStringLiteral("Invalid number of keys found, expected one.");
    EXPECT_EQ(readError(entryJson(R"({"bloodPressure":{"systolic":120,"diastolic":80,"session":"morning"},)"
                                  R"("weight":{"kilograms":70}})")),
        message);
    // Zero keys give the same message as the two keys above, so the rule is exactly one and not at
    // most one.
    EXPECT_EQ(readError(entryJson("{}")), message);
    // An unknown key beside the case key is ignored.
    const HealthEntry weightEntry = readEntry(entryJson(R"({"weight":{"kilograms":70.5},"extra":1})"));
    ASSERT_TRUE(weightEntry.payload.weight());
    // The fixture's metric is bloodPressure although the payload is a weight. Reading accepts the
    // pair and keeps both as given, so code using an entry cannot infer the payload's case from
    // its metric.
    EXPECT_EQ(weightEntry.payload.weight()->kilograms, 70.5);
    // The metric is not compared with the payload's case.
    EXPECT_EQ(weightEntry.metric, HealthMetric::bloodPressure);
}

TEST(HealthJson, AbsentPulseReadsAbsentAndIsNotWrittenBack)
{
    // Both spellings of "no pulse" are tried: an explicit null and a key left out. The fragment
    // brings its own comma, because systolic follows it directly.
    for (const char *pulse : {R"("pulse":null,)", ""}) {
        // The joined payload is a temporary whose constData() is passed on. It lives until the end
        // of the full expression, which is long enough for entryJson to copy it.
        const HealthEntry read = readEntry(entryJson((QByteArrayLiteral(R"({"bloodPressure":{)") + pulse
                                                         + R"("systolic":120,"diastolic":80,"session":"evening"}})")
                                                         .constData(),
            R"("note":null,)"));
        ASSERT_TRUE(read.payload.bloodPressure());
        EXPECT_FALSE(read.payload.bloodPressure()->pulse);
        EXPECT_FALSE(read.note);
        EXPECT_FALSE(read.externalID);
        const QByteArray written = HealthJson::write(read.toJson());
        EXPECT_FALSE(written.contains("pulse")) << written.constData();
        // Covers the note as well: it was given as null, so absent values are left out on writing
        // instead of being written as null.
        EXPECT_FALSE(written.contains("null")) << written.constData();
        EXPECT_EQ(readEntry(written), read);
    }
}

TEST(HealthJson, StrictReaderRefusesWhatItMustRefuse)
{
    const struct
    {
        const char *payload;
        const char *extra;
        // Whether the text is accepted. A number counts as an integer by its value and not its
        // spelling: 1e2 and 120.0 are read, 120.5 is refused. The upper bound is that of 64 bits,
        // so 9223372036854775807 is read and 1e19 is refused.
        bool reads;
    } cases[] = {
        {R"({"bloodGlucose":{"value":5.6,"unit":"mmolL","timing":"fasting"}})", "", true},
        {R"({"bloodGlucose":{"value":5.6,"unit":"mmol/L","timing":"fasting"}})", "", false},
        {R"({"bloodGlucose":{"value":5.6,"unit":"mmolL","timing":"Fasting"}})", "", false},
        {R"({"bloodPressure":{"systolic":120.5,"diastolic":80,"session":"morning"}})", "", false},
        {R"({"bloodPressure":{"systolic":1e2,"diastolic":80,"session":"morning"}})", "", true},
        {R"({"bloodPressure":{"systolic":120.0,"diastolic":80,"session":"morning"}})", "", true},
        {R"({"bloodPressure":{"systolic":1e19,"diastolic":80,"session":"morning"}})", "", false},
        {R"({"bloodPressure":{"systolic":99999999999999999999,"diastolic":80,"session":"morning"}})", "", false},
        {R"({"bloodPressure":{"systolic":9223372036854775807,"diastolic":80,"session":"morning"}})", "", true},
        {R"({"bloodPressure":{"systolic":"120","diastolic":80,"session":"morning"}})", "", false},
        {R"({"bloodPressure":{"diastolic":80,"session":"morning"}})", "", false},
        {R"({"bloodPressure":{"systolic":null,"diastolic":80,"session":"morning"}})", "", false},
        {R"({"weight":{"kilograms":70}})", R"("externalID":"X-1",)", true},
        {R"({"weight":{"kilograms":70}})", R"("measuredAt":"2024-05-01T07:20:00.5Z",)", false},
        {R"({"weight":{"kilograms":70}})", R"("measuredAt":"2024-05-01 07:20:00Z",)", false},
        {R"({"weight":{"kilograms":70}})", R"("measuredAt":"2024-02-30T07:20:00Z",)", false},
        {R"({"weight":{"kilograms":70}})", R"("measuredAt":"2024-05-01T07:20:00+08:00",)", true},
        {R"({"weight":{"kilograms":70}})", R"("id":"6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB",)", true},
        {R"({"weight":{"kilograms":70}})", R"("id":"{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}",)", false},
        {R"({"weight":{"kilograms":70}})", R"("source":"camera",)", false},
    };
    // One flaw at a time: each refused row differs in a single point from a form that is read,
    // such as "mmol/L" for "mmolL" or a date with a fraction of a second.
    for (const auto &c : cases) {
        // A key given twice keeps its last value, so `extra` may override the fixture's own.
        QByteArray json = entryJson(c.payload);
        // The pair is put in just before the payload and so after the fixture's keys, which makes
        // it the last one given. Rows with an empty `extra` keep the fixture's values.
        if (*c.extra)
            json.replace(QByteArrayLiteral(R"("payload":)"), QByteArray(c.extra) + R"("payload":)");
        EXPECT_EQ(!readError(json), c.reads) << json.constData();
    }
    // Digits beyond a double's precision stay exact.
    const QJsonValue big = HealthJson::parse(R"({"n":9007199254740993})").toObject().value(QStringLiteral("n"));
    // 9007199254740993 is 2^53 + 1. A double would round it to 9007199254740992, so this fails if
    // the number passes through a double on its way.
    EXPECT_EQ(HealthJson::integer(big, QStringLiteral("$.n")), Q_INT64_C(9007199254740993));
    // An offset is converted to UTC: 15:20 at +08:00 is 07:20Z. The table above shows only that
    // such a date is accepted, not which moment it becomes.
    EXPECT_EQ(readEntry(entryJson(R"({"weight":{"kilograms":70}})", R"("measuredAt":"2024-05-01T15:20:00+08:00",)"))
                  .measuredAt,
        utc("2024-05-01T07:20:00Z"));
}

TEST(HealthJson, WritesSortedKeysUpperCaseIdsAndWholeSecondUtcDates)
{
    HealthEntry value
        = entry(pressure(128, 82, 70, BPSession::evening), utc("2024-05-01T21:40:00Z"), QStringLiteral("before bed"));
    // The id is given in lower case here and expected in upper case below. QUuid holds the value
    // and not the spelling, so the round trip at the end still compares equal.
    value.id = QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"));
    const QByteArray written = HealthJson::write(value.toJson());
    EXPECT_TRUE(written.contains(R"("id": "6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB")")) << written.constData();
    EXPECT_TRUE(written.contains(R"("measuredAt": "2024-05-01T21:40:00Z")"));
    // Positions stand in for the order of keys: createdAt before id, measuredAt before payload.
    EXPECT_LT(written.indexOf("\"createdAt\""), written.indexOf("\"id\""));
    EXPECT_LT(written.indexOf("\"measuredAt\""), written.indexOf("\"payload\""));
    // Reading back what was written must lose nothing, the note and the pulse included.
    EXPECT_EQ(readEntry(written), value);
}

TEST(HealthJson, LegacyRowNeedsSourceAndCreationTime)
{
    const QByteArray full = R"({"id":"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab","measuredAt":"2024-05-01T07:20:00Z",)"
                            R"("systolic":120,"diastolic":80,"session":"morning","source":"manual",)"
                            R"("createdAt":"2024-05-01T07:20:00Z"})";
    const BloodPressureReading row = BloodPressureReading::fromJson(HealthJson::parse(full), QStringLiteral("$"));
    // Fields the row does not name are read as absent rather than refused, unlike the two that are
    // removed below.
    EXPECT_FALSE(row.arm);
    EXPECT_FALSE(row.medicationTaken);
    // The source pair is removed with its trailing comma. The createdAt pair is the last one and
    // has none, so the comma in front of it is left over.
    for (const char *key : {"\"source\":\"manual\",", "\"createdAt\":\"2024-05-01T07:20:00Z\""}) {
        QByteArray missing = full;
        missing.replace(key, "");
        // Tidies that leftover comma. Without this the text would be refused as malformed JSON,
        // and the test would pass without showing that createdAt is required.
        missing.replace(",}", "}");
        EXPECT_THROW(BloodPressureReading::fromJson(HealthJson::parse(missing), QStringLiteral("$")), HealthJsonError)
            << missing.constData();
    }
}

TEST(HealthEntryTexts, PrimaryAndSecondaryTexts)
{
    // Number texts depend on the locale, so it is fixed before any text is compared. The German
    // one below is set on top of it, and the two are destroyed in reverse order.
    const ScopedLocale english("en_US.UTF-8");
    const QDateTime at = utc("2024-05-01T07:20:00Z");
    const HealthEntry bp = entry(pressure(128, 82, 70, BPSession::evening), at);
    EXPECT_EQ(bp.primaryValueText(), QStringLiteral("128/82"));
    EXPECT_EQ(bp.secondaryValueText(),
        QStringLiteral("mmHg \u00B7 ") + AppLocalization::string(QStringLiteral("health.session.evening")));
    // The pulse of 70 was given but is not part of the line.
    EXPECT_FALSE(bp.secondaryValueText().contains(QStringLiteral("70")));

    // The number of decimals follows the value before rounding: 9.96 is below 10, gets one decimal
    // and shows as "10.0", while 10.04 is shown as "10". Glucose in mg/dL has no decimals, and a
    // weight keeps one even when whole.
    const struct
    {
        HealthPayload payload;
        const char *text;
    } values[] = {
        {glucose(9.96), "10.0"},
        {glucose(10.04), "10"},
        {glucose(126, GlucoseUnit::mgdL), "126"},
        {weight(72), "72.0"},
    };
    for (const auto &value : values)
        EXPECT_EQ(entry(value.payload, at).primaryValueText(), QString::fromLatin1(value.text));
    EXPECT_EQ(entry(glucose(126, GlucoseUnit::mgdL, GlucoseTiming::afterMeal), at).secondaryValueText(),
        QStringLiteral("mg/dL \u00B7 ") + AppLocalization::string(QStringLiteral("health.glucose.timing.afterMeal")));
    EXPECT_EQ(entry(weight(72), at).secondaryValueText(), QStringLiteral("kg"));

    const ScopedLocale german("de_DE.UTF-8");
    EXPECT_EQ(entry(weight(72), at).primaryValueText(), QStringLiteral("72,0"));
    // 5.65 has no exact binary form, so the last digit may round either way. The length alone is
    // checked: "5,6" and "5,7" both have three characters.
    EXPECT_EQ(entry(glucose(5.65), at).primaryValueText().size(), 3);
}

// Tries each limit and a value just beyond it. When several rules are broken, the first one is
// reported: 300/20 breaks both ranges and gives systolicRange. The order is looked at after the
// ranges, so 100/120 gives order because 120 is a permitted diastolic value, and equal values such
// as 120/120 break it too.
TEST(HealthValidator, Table)
{
    using I = HealthValidationIssue;
    const struct
    {
        HealthPayload payload;
        // Empty means the payload is valid. Glucose in mg/dL is converted before the range is
        // applied: 18 mg/dL is just under 1.0 mmol/L and refused, 20 mg/dL is about 1.1 and
        // accepted. NaN compares false with everything, so a check written as "below or above the
        // limit" would let it through.
        std::optional<I> issue;
    } cases[] = {
        {pressure(60, 40), {}},
        {pressure(260, 40), {}},
        {pressure(59, 40), I::systolicRange},
        {pressure(261, 40), I::systolicRange},
        {pressure(100, 30), {}},
        {pressure(170, 160), {}},
        {pressure(100, 29), I::diastolicRange},
        {pressure(200, 161), I::diastolicRange},
        {pressure(120, 120), I::order},
        {pressure(120, 119), {}},
        {pressure(300, 20), I::systolicRange},
        {pressure(100, 120), I::order},
        {pressure(120, 80, 30), {}},
        {pressure(120, 80, 220), {}},
        {pressure(120, 80, 29), I::pulseRange},
        {pressure(120, 80, 221), I::pulseRange},
        {glucose(1.0), {}},
        {glucose(40.0), {}},
        {glucose(0.9), I::glucoseRange},
        {glucose(40.1), I::glucoseRange},
        {glucose(18, GlucoseUnit::mgdL), I::glucoseRange},
        {glucose(20, GlucoseUnit::mgdL), {}},
        {glucose(std::nan("")), I::glucoseRange},
        {weight(20.0), {}},
        {weight(300.0), {}},
        {weight(19.9), I::weightRange},
        {weight(300.1), I::weightRange},
        {weight(std::nan("")), I::weightRange},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HealthValidator::issue(c.payload), c.issue) << HealthJson::write(c.payload.toJson()).toStdString();
}

// The worse of the two numbers decides. 130/90 is high normal by its systolic value and grade 1 by
// its diastolic one, so it is grade 1; 100/110 is grade 3 through the diastolic value alone. There
// is no lower bound: 0/-5 is graded normal, since refusing such values is the validator's task.
TEST(BPClassifier, Grades)
{
    const struct
    {
        qint64 systolic;
        qint64 diastolic;
        BPGrade grade;
    } cases[] = {
        {119, 79, BPGrade::normal},
        {120, 70, BPGrade::highNormal},
        {110, 80, BPGrade::highNormal},
        {139, 89, BPGrade::highNormal},
        {140, 85, BPGrade::grade1},
        {130, 90, BPGrade::grade1},
        {165, 95, BPGrade::grade2},
        {150, 105, BPGrade::grade2},
        {179, 109, BPGrade::grade2},
        {180, 60, BPGrade::grade3},
        {100, 110, BPGrade::grade3},
        {0, -5, BPGrade::normal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BPClassifier::grade(c.systolic, c.diastolic), c.grade) << c.systolic << "/" << c.diastolic;
}

TEST(GlucoseClassifier, Levels)
{
    using T = GlucoseTiming;
    using L = GlucoseLevel;
    // Below 3.9 mmol/L the level is low whatever the timing, so all timings are run through
    // instead of being listed in the table.
    for (const T timing : GlucoseTimings.allCases())
        EXPECT_EQ(GlucoseClassifier::level(3.8, GlucoseUnit::mmolL, timing), L::low);
    // Two sets of limits are in play. Fasting and before a meal the steps are at 6.1, 7.0 and
    // 11.1; after a meal they are at 7.8, 11.1 and 16.7, and the random row fits the latter. A
    // value equal to a limit belongs to the higher level. 126 mg/dL converts to about 6.99 mmol/L,
    // just under 7.0, and so stays elevated; dividing by a plain 18 would give 7.0 and high.
    const struct
    {
        double value;
        GlucoseUnit unit;
        T timing;
        L level;
    } cases[] = {
        {3.9, GlucoseUnit::mmolL, T::fasting, L::normal},
        {6.0, GlucoseUnit::mmolL, T::fasting, L::normal},
        {6.1, GlucoseUnit::mmolL, T::fasting, L::elevated},
        {7.0, GlucoseUnit::mmolL, T::beforeMeal, L::high},
        {11.1, GlucoseUnit::mmolL, T::fasting, L::veryHigh},
        {7.7, GlucoseUnit::mmolL, T::afterMeal, L::normal},
        {7.8, GlucoseUnit::mmolL, T::afterMeal, L::elevated},
        {11.0, GlucoseUnit::mmolL, T::random, L::elevated},
        {11.1, GlucoseUnit::mmolL, T::afterMeal, L::high},
        {16.6, GlucoseUnit::mmolL, T::afterMeal, L::high},
        {16.7, GlucoseUnit::mmolL, T::afterMeal, L::veryHigh},
        {126, GlucoseUnit::mgdL, T::fasting, L::elevated},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GlucoseClassifier::level(c.value, c.unit, c.timing), c.level) << c.value;
}

namespace {

// Makes a manual reading in which the time of measurement also serves as the time of creation.
// Each row gets a new random id, so two rows with equal values are still different readings.
BloodPressureReading row(const QDateTime &at, qint64 systolic, qint64 diastolic, std::optional<qint64> pulse = {},
    BPSession session = BPSession::other)
{
    return BloodPressureReading {
        QUuid::createUuid(), at, systolic, diastolic, pulse, session, {}, {}, {}, {}, BPSource::manual, at};
}

} // namespace

TEST(BPStatistics, SummaryOfRows)
{
    const QTimeZone shanghai("Asia/Shanghai");
    // No rows give the default value, so nothing is divided by a count of zero.
    EXPECT_EQ(BPStatisticsBuilder::make({}, shanghai), BPStatistics());

    const BPStatistics one = BPStatisticsBuilder::make({row(utc("2024-05-01T07:00:00Z"), 140, 90, 70)}, shanghai);
    // A single reading of 140/90 is its own average: one reading on one day, too few days, home
    // threshold met, none in target, grade 1.
    EXPECT_EQ(one, (BPStatistics {1, 1, 140.0, 90.0, 70.0, false, true, 0.0, BPGrade::grade1}));

    // 23:50 and 00:10 in Shanghai (UTC+8) fall on two days there.
    const BPStatistics midnight = BPStatisticsBuilder::make(
        {row(utc("2024-05-01T15:50:00Z"), 120, 80), row(utc("2024-05-01T16:10:00Z"), 120, 80)}, shanghai);
    EXPECT_EQ(midnight.dayCount, 2);
    // The average stays absent when no row has a pulse; it does not become zero.
    EXPECT_FALSE(midnight.averagePulse);
    // The counterpart to the midnight case: 00:00Z and 12:00Z are 08:00 and 20:00 in Shanghai,
    // twelve hours apart but on one day.
    EXPECT_EQ(BPStatisticsBuilder::make(
                  {row(utc("2024-05-01T00:00:00Z"), 120, 80), row(utc("2024-05-01T12:00:00Z"), 120, 80)}, shanghai)
                  .dayCount,
        1);

    const BPStatistics mixed = BPStatisticsBuilder::make(
        {row(utc("2024-05-01T01:00:00Z"), 134, 84), row(utc("2024-05-01T02:00:00Z"), 136, 80)}, shanghai);
    // 134/84 is in target and 136/80 is not, which makes one of two. The average is 135/82, so the
    // home threshold is met by the systolic value at exactly 135, while the grade of that average
    // is still high normal.
    EXPECT_EQ(mixed.inTargetRatio, 0.5);
    EXPECT_EQ(mixed.averageSystolic, 135.0);
    EXPECT_TRUE(mixed.meetsHomeThreshold);
    EXPECT_EQ(mixed.grade, BPGrade::highNormal);

    QList<BloodPressureReading> fiveDays;
    // 04:00Z is noon in Shanghai, far from midnight, so each step of a day adds exactly one local
    // day.
    for (int day = 1; day <= 5; ++day)
        fiveDays.append(row(utc("2024-05-01T04:00:00Z").addDays(day), 120, 80));
    EXPECT_TRUE(BPStatisticsBuilder::make(fiveDays, shanghai).hasEnoughDays);
    // Four days are left, one short of enough.
    fiveDays.removeLast();
    EXPECT_FALSE(BPStatisticsBuilder::make(fiveDays, shanghai).hasEnoughDays);
}

TEST(BPStatistics, MorningSurge)
{
    const QDateTime at = utc("2024-05-01T07:00:00Z");
    // Mornings average (150 + 146) / 2 = 148 and evenings (130 + 134) / 2 = 132, so the surge is
    // 16. The 200 belongs to neither session and would change the result if it were counted.
    EXPECT_EQ(BPStatisticsBuilder::morningSurge({row(at, 150, 80, {}, BPSession::morning),
                  row(at, 146, 80, {}, BPSession::morning), row(at, 130, 80, {}, BPSession::evening),
                  row(at, 134, 80, {}, BPSession::evening), row(at, 200, 80, {}, BPSession::other)}),
        16.0);
    // Three mornings but a single evening give no result, while two of each did above. The reading
    // marked other does not fill in for an evening.
    EXPECT_FALSE(BPStatisticsBuilder::morningSurge({row(at, 150, 80, {}, BPSession::morning),
        row(at, 146, 80, {}, BPSession::morning), row(at, 146, 80, {}, BPSession::morning),
        row(at, 130, 80, {}, BPSession::evening), row(at, 130, 80, {}, BPSession::other)}));
}
