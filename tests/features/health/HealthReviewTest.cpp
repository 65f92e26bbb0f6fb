// The health log's overview figures, trend points and chart geometry, on a real store folder
// with an injected clock and time zone.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/health/HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthMetricChart.h"
#include "features/health/HealthReview.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "support/MemoryHealthStore.h"
#include "support/TestTexts.h"

using namespace HealthTestSupport;

namespace {

// Expected tile text wherever a figure has too little data behind it, such as a surge from one
// evening reading or a weight change with nothing earlier to compare.
const QString dash = QStringLiteral("\u2014");

// open() has to run before at(), add() or overview(), because now, timeZone, store and model are
// unset until then. The model gets raw pointers to the store, healthKit, clock and settings.
// Members are destroyed in reverse order of declaration, so model has to stay declared after the
// objects it points to.
class HealthReviewTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without a
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The store and screen at `zone`, now being `localNow` there.
    void open(const char *localNow, const char *zone = "Asia/Shanghai")
    {
        timeZone = QTimeZone(QByteArray(zone));
        // The text carries no offset, so it is parsed as a plain wall-clock time first.
        now = QDateTime::fromString(QString::fromLatin1(localNow), Qt::ISODate);
        // setTimeZone keeps the clock reading and changes the instant: 20:00 stays 20:00, now in
        // Shanghai, which is 12:00 UTC. Converting with toTimeZone instead would shift the hour by
        // the offset of the machine running the test.
        now.setTimeZone(timeZone);
        // The slash of the zone name becomes a hyphen, so "Asia/Shanghai" gives the single name
        // health-Asia-Shanghai and no nested path. The name depends on the zone alone, so opening
        // the same zone twice in a test leads to the same path.
        store = std::make_unique<HealthStore>(
            dir.filePath(QStringLiteral("health-") + QString::fromLatin1(zone).replace(u'/', u'-')), timeZone);
        clock.setCurrentDateTime(now);
        model = std::make_unique<HealthLogModel>(
            HealthLogModel::Environment {store.get(), &healthKit, &Settings::standard(), &clock, timeZone});
    }

    // An entry `daysAgo` days before now, at `hour` local time.
    HealthEntry at(const HealthPayload &payload, int daysAgo, int hour, int minute = 0)
    {
        // Counts calendar days back and then sets the hour, so an entry keeps its local time
        // across a clock change. With daysAgo 0 and an hour after now the entry lies in the
        // future, which one test uses on purpose.
        const QDateTime time(now.date().addDays(-daysAgo), QTime(hour, minute), timeZone);
        return entry(payload, time);
    }

    void add(const QList<HealthEntry> &entries)
    {
        // ASSERT_TRUE works only in a function returning void, and a failure leaves just this
        // helper; the test that called it carries on.
        for (const HealthEntry &e : entries)
            ASSERT_TRUE(store->add(e));
    }

    // The metric and range stay set on the model after the call, so a later model->trend() follows
    // the last overview() asked for.
    HealthOverview overview(HealthMetric metric, int range = 7)
    {
        model->setMetric(metric);
        model->setRange(range);
        return model->overview();
    }

    QTemporaryDir dir;
    QTimeZone timeZone;
    QDateTime now;
    ManualClock clock;
    HealthKitService healthKit {std::make_unique<MemoryHealthStore>()};
    std::unique_ptr<HealthStore> store;
    std::unique_ptr<HealthLogModel> model;
};

TEST_F(HealthReviewTest, BloodPressureTilesVerdictsAndUrgency)
{
    open("2024-05-10T20:00:00");
    // An empty store is reported through isEmpty rather than through tiles full of zeros.
    EXPECT_TRUE(overview(HealthMetric::bloodPressure).isEmpty);

    // Four days: the sample is short and no verdict shows, however high.
    add({at(pressure(170, 100, 70, BPSession::morning), 1, 8), at(pressure(170, 100, 70, BPSession::evening), 2, 20),
        at(pressure(170, 100, 70, BPSession::morning), 3, 8), at(pressure(170, 100, 70, BPSession::evening), 4, 20)});
    HealthOverview four = overview(HealthMetric::bloodPressure);
    // Fatal, because the lines below index into the tiles. For blood pressure their order is mean,
    // grade, share in target and surge.
    ASSERT_EQ(four.tiles.size(), 4);
    EXPECT_EQ(four.tiles[1].detail, text("health.sample.short"));
    EXPECT_TRUE(four.rows.isEmpty());
    EXPECT_EQ(four.note, text("health.notes.bloodPressure"));

    // Five days with means of 134.6 and 84.6: below the mark, shown as 135, graded as 135/85.
    store->removeAll();
    // The first reading has no pulse and still counts, as the detail below says 5. The systolic
    // sum is 673 and the diastolic sum 423, each divided by 5.
    add({at(pressure(134, 84, std::nullopt, BPSession::morning), 0, 8),
        at(pressure(135, 85, 70, BPSession::evening), 1, 20), at(pressure(134, 85, 70, BPSession::morning), 2, 8),
        at(pressure(135, 84, 70, BPSession::other), 3, 20), at(pressure(135, 85, 70, BPSession::other), 4, 13)});
    HealthOverview five = overview(HealthMetric::bloodPressure);
    EXPECT_EQ(five.tiles[0].value, QStringLiteral("135"));
    EXPECT_EQ(five.tiles[0].detail,
        QStringLiteral("85  \u00b7  ") + AppLocalization::plural(QStringLiteral("health.count.format"), 5));
    EXPECT_EQ(five.tiles[1].value, text("health.grade.1"));
    // The sample is short with four days and sufficient with five, so these two cases hold the
    // border from both sides.
    EXPECT_EQ(five.tiles[1].detail, text("health.sample.ok"));
    // Only 134/84 is in target: 1 of 5.
    EXPECT_EQ(five.tiles[2].value, QStringLiteral("20%"));
    EXPECT_EQ(five.tiles[2].detail, AppLocalization::plural(QStringLiteral("health.days.format"), 5));
    // There are two morning readings but only one evening reading, and those marked other belong
    // to neither side, so no surge is formed.
    EXPECT_EQ(five.tiles[3].value, dash);
    EXPECT_EQ(five.tiles[3].detail, text("health.surge.missing"));
    // This row is decided on the unrounded means. Rounding them first would turn 134.6 and 84.6
    // into 135 and 85 and lose the "below" verdict, while the grade tile needs exactly that
    // rounding.
    EXPECT_EQ(five.rows, (QList<HealthVerdictRow> {{text("health.verdict.below"), false, false}}));

    // A newest 180/70 is urgent; a newer normal reading takes the row away.
    add({at(pressure(180, 70), 0, 19)});
    // The systolic value alone is enough for urgency, as 70 is an ordinary diastolic value. The
    // urgent row comes after the verdict on the mean.
    EXPECT_EQ(overview(HealthMetric::bloodPressure).rows.last(),
        (HealthVerdictRow {text("health.verdict.urgent"), false, true}));
    add({at(pressure(120, 70), 0, 19, 30)});
    EXPECT_EQ(overview(HealthMetric::bloodPressure).rows.size(), 1);

    // An entry later than now counts nowhere.
    add({at(pressure(200, 120), 0, 21)});
    // Were it counted, 200/120 at 21:00 would be the newest reading and bring the urgent row back,
    // making two.
    EXPECT_EQ(overview(HealthMetric::bloodPressure).rows.size(), 1);
    // Five readings plus 180/70 and 120/70 make seven points; the one at 21:00 is left out here
    // too.
    EXPECT_EQ(model->trend().points.size(), 7);
}

// The surge and number texts come from static functions and need no store, so open() is called
// only before the share figures.
TEST_F(HealthReviewTest, ShareAndSurgeTexts)
{
    const auto reading = [](qint64 systolic, qint64 diastolic, BPSession session) {
        BloodPressureReading r;
        r.systolic = systolic;
        r.diastolic = diastolic;
        r.session = session;
        return r;
    };
    // Means 120.4 against 120 give 0; 120.5 against 120 give +1; 120 against 120.5 give -1.
    const QList<BloodPressureReading> zero {reading(120, 80, BPSession::morning), reading(120, 80, BPSession::morning),
        reading(121, 80, BPSession::morning), reading(120, 80, BPSession::morning),
        reading(121, 80, BPSession::morning), reading(120, 80, BPSession::evening),
        reading(120, 80, BPSession::evening)};
    // The morning sum is 602, and 602 / 5 is 120.4. A difference that rounds to nothing is a bare
    // 0, without the plus sign that signedFixed1 puts before zero.
    EXPECT_EQ(HealthReview::surgeText(zero), QStringLiteral("0"));
    const QList<BloodPressureReading> up {reading(120, 80, BPSession::morning), reading(121, 80, BPSession::morning),
        reading(120, 80, BPSession::evening), reading(120, 80, BPSession::evening)};
    EXPECT_EQ(HealthReview::surgeText(up), QStringLiteral("+1"));
    const QList<BloodPressureReading> down {reading(120, 80, BPSession::morning), reading(120, 80, BPSession::morning),
        reading(120, 80, BPSession::evening), reading(121, 80, BPSession::evening)};
    // A half counts fully in both directions. Rounding the difference of -0.5 upwards would give 0
    // here and make the two cases lopsided.
    EXPECT_EQ(HealthReview::surgeText(down), QStringLiteral("-1"));
    const QList<BloodPressureReading> missing {reading(120, 80, BPSession::morning),
        reading(120, 80, BPSession::evening), reading(120, 80, BPSession::evening),
        reading(120, 80, BPSession::evening)};
    // One morning reading is too few even with three in the evening; the cases above have at least
    // two on each side.
    EXPECT_EQ(HealthReview::surgeText(missing), dash);

    const struct
    {
        // The rows cover rounding up, a small negative that keeps its sign as -0.0, zero, and a
        // tie. 70.25 is held exactly in binary, so it is a true tie, and the expected 70.2 ends in
        // the even digit.
        double value;
        const char *fixed;
        const char *signedFixed;
    } numbers[] = {{6.99, "7.0", "+7.0"}, {-0.04, "-0.0", "-0.0"}, {0.0, "0.0", "+0.0"}, {70.25, "70.2", "+70.2"}};
    // German writes a decimal comma, so these texts must keep their point whatever the locale. The
    // object lives to the end of the test, so the shares below are formed under the same locale.
    ScopedLocale german("de_DE.UTF-8");
    for (const auto &n : numbers) {
        EXPECT_EQ(HealthReview::fixed1(n.value), QString::fromLatin1(n.fixed)) << n.value;
        EXPECT_EQ(HealthReview::signedFixed1(n.value), QString::fromLatin1(n.signedFixed)) << n.value;
    }

    // Two of three in target show 67%, one of eight 13%.
    open("2024-05-10T20:00:00");
    // 135/70 misses the target on its systolic value alone, which leaves two of three: 66.7 shown
    // as 67.
    add({at(pressure(120, 80), 0, 8), at(pressure(134, 84), 1, 8), at(pressure(135, 70), 2, 8)});
    EXPECT_EQ(overview(HealthMetric::bloodPressure).tiles[2].value, QStringLiteral("67%"));
    // Days 3 to 6 get one reading each at 12:00 to 15:00, and day 7 wraps to today at 16:00, still
    // before now. All five miss the target and lie in the window, so the share becomes 2 of 8, or
    // 25%.
    for (int day = 3; day < 8; ++day)
        add({at(pressure(150, 95), day % 7, 9 + day)});
    EXPECT_EQ(overview(HealthMetric::bloodPressure).tiles[2].value, QStringLiteral("25%"));
}

TEST_F(HealthReviewTest, GlucoseInMillimolesAndItsWarnings)
{
    open("2024-05-10T20:00:00");
    add({at(glucose(126, GlucoseUnit::mgdL, GlucoseTiming::random), 0, 9)});
    HealthOverview one = overview(HealthMetric::bloodGlucose);
    // A reading entered in mg/dL is converted before it is shown: 126 mg/dL comes to about 6.99
    // mmol/L, which rounds to 7.0.
    EXPECT_EQ(one.tiles[0].value, QStringLiteral("7.0"));
    EXPECT_EQ(one.tiles[0].detail,
        QStringLiteral("mmol/L \u00b7 ") + AppLocalization::plural(QStringLiteral("health.count.format"), 1));
    // The third tile draws on fasting readings and the fourth on those after a meal, so a single
    // random reading fills neither.
    EXPECT_EQ(one.tiles[2].value, dash);
    EXPECT_EQ(one.tiles[3].value, dash);
    EXPECT_EQ(one.tiles[1].value, text("health.glucose.level.1"));

    // A low and a high reading: only the low warning.
    add({at(glucose(3.5, GlucoseUnit::mmolL, GlucoseTiming::fasting), 1, 7),
        at(glucose(12, GlucoseUnit::mmolL, GlucoseTiming::afterMeal), 1, 13)});
    HealthOverview mixed = overview(HealthMetric::bloodGlucose);
    // The low reading suppresses the high warning that 12 mmol/L would otherwise bring; the list
    // is compared whole, so a second row would fail.
    EXPECT_EQ(mixed.rows, (QList<HealthVerdictRow> {{text("health.glucose.lowWarning"), false, true}}));
    EXPECT_EQ(mixed.tiles[2].value, QStringLiteral("3.5"));
    EXPECT_EQ(mixed.tiles[3].value, QStringLiteral("12.0"));

    // A newest very high reading adds the urgent row after the high warning.
    store->removeAll();
    add({at(glucose(9, GlucoseUnit::mmolL, GlucoseTiming::afterMeal), 1, 13),
        at(glucose(17, GlucoseUnit::mmolL, GlucoseTiming::random), 0, 9)});
    EXPECT_EQ(overview(HealthMetric::bloodGlucose).rows,
        (QList<HealthVerdictRow> {
            {text("health.glucose.highWarning"), true, false}, {text("health.glucose.veryHighWarning"), false, true}}));
}

TEST_F(HealthReviewTest, WeightChangeReachesBeforeTheWindow)
{
    open("2024-05-10T20:00:00");
    add({at(weight(72), 40, 7)});
    HealthOverview first = overview(HealthMetric::weight);
    // The store holds an entry, but it is 40 days old and the window is 7 days, so the overview is
    // still empty.
    EXPECT_TRUE(first.isEmpty);
    // The later entry is added first, so the latest weight has to be found by time and not by the
    // order of adding.
    add({at(weight(70.96), 0, 7), at(weight(71), 0, 6)});
    HealthOverview two = overview(HealthMetric::weight);
    EXPECT_EQ(two.tiles[0].value, QStringLiteral("71.0"));
    // Against 71 of the same morning, not the one 40 days back.
    EXPECT_EQ(two.tiles[1].value, QStringLiteral("-0.0"));
    // Two weighings on the same morning count as one day.
    EXPECT_EQ(two.tiles[3].value, QStringLiteral("1"));

    store->removeAll();
    add({at(weight(72), 40, 7), at(weight(70), 0, 7)});
    // With nothing else in the window, the entry before the latest is taken from 40 days back: 70
    // - 72.
    EXPECT_EQ(overview(HealthMetric::weight).tiles[1].value, QStringLiteral("-2.0"));
    store->removeAll();
    add({at(weight(70), 0, 7)});
    HealthOverview only = overview(HealthMetric::weight);
    EXPECT_EQ(only.tiles[1].value, dash);
    EXPECT_EQ(only.tiles[1].detail, text("health.weight.delta.empty"));
    add({at(weight(70), 2, 7)});
    // No change shows as +0.0 and stays distinct from the dash, which means there is no earlier
    // weight.
    EXPECT_EQ(overview(HealthMetric::weight).tiles[1].value, QStringLiteral("+0.0"));
}

TEST_F(HealthReviewTest, CountsTakeTheLanguagesPluralForms)
{
    // Russian has separate forms for 1, 3 and 5, English has two forms and Japanese one, so
    // together the rows reach each branch that these languages need.
    const struct
    {
        const char *language;
        int readings;
        const char *count;
        const char *days;
    } cases[] = {
        {"en", 1, "1 reading", "1 day"},
        {"en", 2, "2 readings", "2 days"},
        {"ru", 1, "1 измерение", "1 день"},
        {"ru", 3, "3 измерения", "3 дня"},
        {"ru", 5, "5 измерений", "5 дней"},
        {"ja", 1, "1 回", "1 日"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.readings));
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(c.language));
        open("2024-05-10T20:00:00");
        // Each round opens the same zone and so the same path; without this the readings of
        // earlier rounds would be counted as well.
        store->removeAll();
        QList<HealthEntry> entries;
        // One reading a day makes the reading count and the day count equal, and five days still
        // fit in the 7-day range.
        for (int day = 0; day < c.readings; ++day)
            entries.append(at(pressure(120, 80, 70, BPSession::morning), day, 8));
        add(entries);
        const HealthOverview counted = overview(HealthMetric::bloodPressure);
        EXPECT_EQ(counted.tiles[0].detail, QStringLiteral("80  \u00b7  ") + s(c.count));
        EXPECT_EQ(counted.tiles[2].detail, s(c.days));
    }
    // The settings are shared by the whole process, so a language left here would change the texts
    // of later tests.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(HealthReviewTest, WindowOverADaylightSavingChangeCountsCalendarDays)
{
    // Berlin moves its clocks on 31 March 2024: the 7 days up to 3 April still start on 28 March.
    open("2024-04-03T12:00:00", "Europe/Berlin");
    // These fall on 28 March at 00:30, on 27 March at 23:30 and twice on 30 March. Stepping back
    // six times 24 hours from midnight on 3 April would land at 23:00 on 27 March, as 31 March has
    // only 23 hours, and would wrongly let the second entry in.
    add({at(weight(70), 6, 0, 30), at(weight(70.2), 7, 23, 30), at(weight(70.4), 4, 12), at(weight(70.6), 4, 18)});
    HealthOverview overviewOfWeek = overview(HealthMetric::weight);
    EXPECT_EQ(overviewOfWeek.tiles[2].detail,
        QStringLiteral("kg \u00b7 ") + AppLocalization::plural(QStringLiteral("health.count.format"), 3));
    // The three entries inside the window fall on two dates, 28 and 30 March.
    EXPECT_EQ(overviewOfWeek.tiles[3].value, QStringLiteral("2"));
}

TEST_F(HealthReviewTest, TrendPointsFollowTheChoices)
{
    open("2024-05-10T20:00:00");
    HealthEntry a = at(glucose(180, GlucoseUnit::mgdL, GlucoseTiming::afterMeal), 1, 13);
    HealthEntry b = at(glucose(5.6, GlucoseUnit::mmolL, GlucoseTiming::fasting), 1, 13);
    // Both readings have the same time, so only the identifier can order them. The one added
    // second gets the smaller identifier, so insertion order would fail the check below.
    a.id = QUuid(QStringLiteral("{b0000000-0000-0000-0000-000000000000}"));
    b.id = QUuid(QStringLiteral("{a0000000-0000-0000-0000-000000000000}"));
    add({a, b, at(pressure(120, 80), 0, 8), at(weight(70), 0, 7)});

    model->setMetric(HealthMetric::bloodGlucose);
    HealthTrend all = model->trend();
    ASSERT_EQ(all.points.size(), 2);
    EXPECT_EQ(all.points[0].id, b.id);
    // The tolerance admits 9.985 to 9.995, so 180 mg/dL divided by a plain 18, which is 10.0,
    // would not pass.
    EXPECT_NEAR(all.points[1].primary, 9.99, 0.005);
    EXPECT_EQ(all.unit, QStringLiteral("mmol/L"));
    EXPECT_EQ(all.caption, text("health.trend.glucoseMixed"));
    model->setGlucoseTrendTiming(GlucoseTiming::afterMeal);
    HealthTrend afterMeal = model->trend();
    ASSERT_EQ(afterMeal.points.size(), 1);
    EXPECT_EQ(afterMeal.caption, text("health.trend.eachReading"));
    model->setMetric(HealthMetric::weight);
    EXPECT_EQ(model->trend().points.size(), 1);
    model->setMetric(HealthMetric::bloodGlucose);
    // The choice of timing survives a visit to another metric.
    EXPECT_EQ(model->glucoseTrendTiming(), GlucoseTiming::afterMeal);

    model->setMetric(HealthMetric::bloodPressure);
    model->setShowPulseTrend(true);
    HealthTrend pulse = model->trend();
    // The stored pressure entry was built without giving a pulse, so it yields no point at all
    // rather than a point at zero.
    EXPECT_TRUE(pulse.points.isEmpty());
    EXPECT_EQ(pulse.unit, text("health.unit.pulse"));
    model->setRange(0);
    model->setShowPulseTrend(false);
    // A range of 0 gives no points, although a pressure reading from this morning is stored.
    EXPECT_TRUE(model->trend().points.isEmpty());
}

TEST(HealthMetricChartTest, GeometryScalesAndLabels)
{
    const QDateTime t0 = utc("2024-03-02T00:05:00Z");
    const auto points = [&](QList<std::pair<double, std::optional<double>>> values) {
        QList<HealthTrendReading> list;
        for (int i = 0; i < values.size(); ++i)
            list.append({QUuid::createUuid(), t0.addSecs(3600 * i), values[i].first, values[i].second});
        return list;
    };
    // Left, top, right and bottom. A 400 by 172 chart leaves 400 - 34 - 8 = 358 by 172 - 12 - 22 =
    // 138 for the plot.
    const QMarginsF inset(34, 12, 8, 22);
    // The value range is widened about its middle to the minimum span, then padded by a tenth at
    // both ends, and the lower end stops at 0. For 70 and 72 with span 5 that is 68.5 to 73.5,
    // padded to 68 to 74. For 3 and 4 with span 20 it is -8.5 to 15.5, cut to start at 0.
    const struct
    {
        QList<std::pair<double, std::optional<double>>> values;
        bool secondary;
        double span;
        double lower;
        double upper;
    } cases[] = {
        {{{130, 110}}, true, 20, 108, 132},
        {{{70, {}}, {72, {}}}, false, 5, 68, 74},
        {{{3, {}}, {4, {}}}, false, 20, 0, 15.5},
        // No points: the range of 0 to 1 widened to the minimum span.
        {{}, false, 20, 0, 12.5},
    };
    for (const auto &c : cases) {
        const auto g
            = HealthMetricChart::Geometry::make(points(c.values), c.secondary, c.span, inset, QSizeF(400, 172));
        EXPECT_NEAR(g.lower, c.lower, 1e-9);
        EXPECT_NEAR(g.upper, c.upper, 1e-9);
        EXPECT_EQ(g.width, 358);
        EXPECT_EQ(g.height, 138);
    }
    // Labels: whole numbers from 100, one fraction digit below 10, none between.
    const struct
    {
        // 99.6 lies below 100 but rounds to the label 100, and the tie 100.5 goes up to 101.
        double value;
        const char *label;
    } labels[] = {{108, "108"}, {99.6, "100"}, {100.5, "101"}, {68, "68"}, {3.1, "3.1"}, {7.9, "7.9"}};
    for (const auto &l : labels)
        EXPECT_EQ(HealthMetricChart::axisLabel(l.value), QString::fromLatin1(l.label)) << l.value;
    {
        ScopedLocale german("de_DE.UTF-8");
        // Axis labels follow the locale's decimal mark, unlike the point that fixed1 keeps.
        EXPECT_EQ(HealthMetricChart::axisLabel(5.5), QStringLiteral("5,5"));
    }
    const auto glucose
        = HealthMetricChart::Geometry::make(points({{5.0, {}}, {6.0, {}}}), false, 4, inset, QSizeF(400, 172));
    // The middle is 5.5, the span of 4 gives 3.5 to 7.5, and the padding of 0.4 completes it.
    EXPECT_NEAR(glucose.lower, 3.1, 1e-9);
    EXPECT_NEAR(glucose.upper, 7.9, 1e-9);

    // Positions: time-proportional, centred for one point or equal times; equal values at span 0 sit on the bottom.
    const auto two
        = HealthMetricChart::Geometry::make(points({{1, {}}, {1, {}}, {1, {}}}), false, 0, inset, QSizeF(400, 172));
    EXPECT_DOUBLE_EQ(two.x(0), 34);
    EXPECT_DOUBLE_EQ(two.x(1), 34 + 179);
    EXPECT_DOUBLE_EQ(two.x(2), 392);
    // All values are equal and the span is 0, so the range has no height; the position must come
    // out as the bottom edge and not from a division by zero.
    EXPECT_DOUBLE_EQ(two.y(1), 12 + 138);
    QList<HealthTrendReading> same = points({{1, {}}, {2, {}}});
    // Equal times leave a time range of zero length, so neither point can be placed by proportion.
    same[1].measuredAt = same[0].measuredAt;
    const auto equal = HealthMetricChart::Geometry::make(same, false, 5, inset, QSizeF(400, 172));
    EXPECT_DOUBLE_EQ(equal.x(0), 34 + 179);
    EXPECT_DOUBLE_EQ(equal.x(1), 34 + 179);
    EXPECT_TRUE(equal.path({}).isEmpty());

    // dayLabel takes only a time, so the process zone is pinned to UTC for 08:05 to come out as
    // written; tzset makes the C library read the changed variable.
    qputenv("TZ", "UTC");
    tzset();
    // The day and month in the order and with the separators of the app's language.
    for (const auto &[language, label] :
        {std::pair {"en", "3/2, 08:05"}, std::pair {"de", "2.3., 08:05"}, std::pair {"fr", "02/03 08:05"}}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(language));
        EXPECT_EQ(HealthMetricChart::dayLabel(utc("2024-03-02T08:05:00Z")), QString::fromUtf8(label)) << language;
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST(HealthMetricChartTest, MarkersArePaintedWhereTheGeometryPutsThem)
{
    const QDateTime t0 = utc("2024-03-02T00:05:00Z");
    const QList<HealthTrendReading> points {{QUuid::createUuid(), t0, 120, 80},
        {QUuid::createUuid(), t0.addSecs(7200), 140, 90}, {QUuid::createUuid(), t0.addSecs(14400), 130, 85}};
    const QColor primary(255, 0, 0);
    const QColor secondary(0, 0, 255);
    // Pure red and pure blue can be told apart by single colour channels in the picture.
    HealthMetricChart chart(points, true, 20, primary, secondary, QMarginsF(34, 12, 8, 22));
    chart.resize(400, HealthMetricChart::chartHeight);
    // grab() renders the widget into a pixmap without a window on screen, at the size set just
    // before.
    const QImage image = chart.grab().toImage();
    const auto g = chart.geometry();
    for (int i = 0; i < points.size(); ++i) {
        const QPoint top(qRound(g.x(i)), qRound(g.y(points[i].primary)));
        const QPoint bottom(qRound(g.x(i)), qRound(g.y(*points[i].secondary)));
        EXPECT_EQ(image.pixelColor(top).red(), 255) << i;
        EXPECT_GT(image.pixelColor(bottom).blue(), 200) << i;
        // High blue alone would also fit a white background, so red has to be low as well. The
        // limits leave room for blended pixels where an exact match would be brittle.
        EXPECT_LT(image.pixelColor(bottom).red(), 60) << i;
    }
}

} // namespace
