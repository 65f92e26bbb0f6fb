// The bridge's rules on an in-memory system health store, and the shipped (absent) store.
#include <QSet>

#include <gtest/gtest.h>

#include "HealthTestSupport.h"
#include "support/MemoryHealthStore.h"
#include "core/models/HealthJson.h"
#include "core/services/health/HealthKitService.h"

using namespace HealthTestSupport;

namespace {

using Type = SystemHealthQuantityType;

// Start and end are the same instant, and each sample gets an identifier of its own.
SystemHealthSample sample(Type type, double value, const QDateTime &at)
{
    return SystemHealthSample {QUuid::createUuid(), type, value, at, at};
}

// The pair shares its times with its two samples but has its own identifier, the one an imported
// entry refers to.
SystemHealthCorrelation correlation(double systolic, double diastolic, const QDateTime &at)
{
    return SystemHealthCorrelation {QUuid::createUuid(), at, at,
        {sample(Type::bloodPressureSystolic, systolic, at), sample(Type::bloodPressureDiastolic, diastolic, at)}};
}

class HealthKitServiceTest : public ::testing::Test
{
protected:
    QTimeZone shanghai {"Asia/Shanghai"};
    // The service owns this store through the unique_ptr built on the next line; the raw pointer
    // only lets tests fill and inspect it. It must stay declared before the service, whose
    // initializer reads it, and must not be deleted here.
    MemoryHealthStore *memory = new MemoryHealthStore;
    HealthKitService service {std::unique_ptr<SystemHealthStore>(memory), shanghai};
    QDateTime now = utc("2024-03-31T04:00:00Z"); // 12:00 in Shanghai

    // The callback writes into a local variable, so the answer has to come before importRecent
    // returns. If it does not, the expectation fails and the test goes on with an empty list.
    QList<HealthEntry> importRecent()
    {
        std::optional<QList<HealthEntry>> result;
        service.importRecent(30, now, [&result](QList<HealthEntry> entries) { result = std::move(entries); });
        EXPECT_TRUE(result);
        return result.value_or(QList<HealthEntry>());
    }
};

} // namespace

TEST_F(HealthKitServiceTest, SessionByHour)
{
    // Both edges of each session are tried: 5 and 10 are morning, 4 and 11 are not. Evening starts
    // at 18 and runs past midnight, so hour 0 belongs to it.
    const struct
    {
        int hour;
        BPSession session;
    } cases[] = {{4, BPSession::other}, {5, BPSession::morning}, {10, BPSession::morning}, {11, BPSession::other},
        {17, BPSession::other}, {18, BPSession::evening}, {0, BPSession::evening}, {23, BPSession::evening}};
    for (const auto &c : cases)
        EXPECT_EQ(HealthKitService::sessionForHour(c.hour), c.session) << c.hour;

    // 04:59 and 00:30 in Shanghai.
    memory->correlations
        = {correlation(120, 80, utc("2024-03-30T20:59:00Z")), correlation(121, 80, utc("2024-03-30T16:30:00Z"))};
    const QList<HealthEntry> entries = importRecent();
    ASSERT_EQ(entries.size(), 2);
    // The local hour decides. By its UTC hour of 20 this reading would be evening.
    EXPECT_EQ(entries.at(0).payload.bloodPressure()->session, BPSession::other);
    EXPECT_EQ(entries.at(1).payload.bloodPressure()->session, BPSession::evening);
}

TEST_F(HealthKitServiceTest, ImportsInRangeValuesAsImportedEntries)
{
    const QDateTime at = utc("2024-03-30T02:00:00Z");
    // Values are rounded to whole numbers, 120.4 to 120 and 79.5 to 80. The correlation is kept in
    // a variable because its identifier is checked below.
    const SystemHealthCorrelation rounded = correlation(120.4, 79.5, at);
    // 150 over 150 is dropped, as the systolic value must be the higher one. The last reading is a
    // minute older and so comes last.
    memory->correlations = {rounded, correlation(150, 150, at), correlation(59.6, 40, at.addSecs(-60))};
    // The limits themselves are inside: glucose of 1.0 and 40.0 and a weight of 300 pass, while
    // 0.99, 40.01 and 19.99 do not.
    memory->samples = {sample(Type::bloodGlucose, 0.99, at), sample(Type::bloodGlucose, 1.0, at),
        sample(Type::bloodGlucose, 40.0, at), sample(Type::bloodGlucose, 40.01, at), sample(Type::bodyMass, 19.99, at),
        sample(Type::bodyMass, 300.0, at)};
    const QList<HealthEntry> entries = importRecent();
    QList<HealthPayload> payloads;
    for (const HealthEntry &read : entries)
        payloads.append(read.payload);
    // Equal times: blood pressure, then glucose, then weight.
    EXPECT_EQ(payloads,
        (QList<HealthPayload> {pressure(120, 80, std::nullopt, BPSession::morning),
            glucose(1.0, GlucoseUnit::mmolL, GlucoseTiming::random),
            glucose(40.0, GlucoseUnit::mmolL, GlucoseTiming::random), weight(300.0),
            pressure(60, 40, std::nullopt, BPSession::morning)}));
    const HealthEntry &first = entries.first();
    EXPECT_EQ(first.source, BPSource::imported);
    // The creation time is that of the measurement, not of the import.
    EXPECT_EQ(first.createdAt, at);
    EXPECT_EQ(first.externalID, HealthJson::uuidText(rounded.uuid));
    EXPECT_FALSE(service.importHadError());
    EXPECT_FALSE(service.isWorking());

    // The 30 days before 2024-03-31 12:00.
    for (const auto &[start, end] : std::as_const(memory->windows)) {
        EXPECT_EQ(start, utc("2024-03-01T04:00:00Z"));
        EXPECT_EQ(end, now);
    }
    EXPECT_EQ(memory->windows.size(), 3);
}

TEST_F(HealthKitServiceTest, SavesOnlyWhatIsAuthorized)
{
    // As with the import, the answer must arrive before save returns.
    const auto save = [this](const HealthEntry &value) {
        std::optional<bool> saved;
        service.save(value, [&saved](bool ok) { saved = ok; });
        EXPECT_TRUE(saved);
        return saved.value_or(false);
    };
    const QDateTime at = utc("2024-03-30T02:00:00Z");
    // Only one half of a blood pressure is allowed, so the pair is refused as a whole.
    memory->authorized = {Type::bloodPressureSystolic, Type::bloodGlucose};
    EXPECT_FALSE(save(entry(pressure(120, 80, 70), at)));
    EXPECT_TRUE(save(entry(glucose(126, GlucoseUnit::mgdL), at)));
    ASSERT_EQ(memory->savedSamples.size(), 1);
    // Glucose is saved in mmol/L: 126 mg/dL divided by about 18.018 is 6.993. The tolerance is
    // tight enough to reject a plain factor of 18, which gives 7.0.
    EXPECT_NEAR(memory->savedSamples.first().value, 6.993, 0.001);
    EXPECT_EQ(memory->savedSamples.first().startDate, at);

    memory->authorized.insert(Type::bloodPressureDiastolic);
    EXPECT_TRUE(save(entry(pressure(120, 80, 70), at)));
    ASSERT_EQ(memory->savedCorrelations.size(), 1);
    // Only the two pressures are in the pair; the entry's pulse of 70 is not.
    EXPECT_EQ(memory->savedCorrelations.first().objects.size(), 2);

    memory->authorizationError = QStringLiteral("denied");
    std::optional<bool> granted;
    service.requestAuthorization([&granted](bool ok) { granted = ok; });
    // An optional without a value does not equal false, so this also proves that the callback ran.
    EXPECT_EQ(granted, false);
    EXPECT_EQ(service.lastMessageKey(), HealthKitService::authorizationErrorKey);
}

TEST(HealthKitShippedStore, ReportsUnavailableAndAnswersAtOnce)
{
    HealthKitService service(SystemHealthStore::makeSystemStore());
    EXPECT_FALSE(service.isAvailable());
    std::optional<bool> authorized;
    std::optional<QList<HealthEntry>> imported;
    std::optional<bool> saved;
    service.requestAuthorization([&authorized](bool ok) { authorized = ok; });
    service.importRecent(30, QDateTime::currentDateTimeUtc(), [&imported](QList<HealthEntry> e) { imported = e; });
    service.save(entry(weight(70), QDateTime::currentDateTimeUtc()), [&saved](bool ok) { saved = ok; });
    EXPECT_EQ(authorized, false);
    EXPECT_EQ(imported, QList<HealthEntry>());
    EXPECT_EQ(saved, false);
    // An absent store is no error: each request is answered with a refusal or an empty list, and
    // no message is set.
    EXPECT_FALSE(service.lastMessageKey());
    EXPECT_FALSE(service.isWorking());
}
