#include "core/services/health/HealthKitService.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/models/HealthJson.h"

namespace {

using Type = SystemHealthQuantityType;

QList<Type> writeTypes()
{
    return {Type::bloodPressureSystolic, Type::bloodPressureDiastolic, Type::bloodGlucose, Type::bodyMass};
}

QList<Type> readTypes()
{
    return {Type::bodyMass, Type::bloodGlucose, Type::bloodPressureSystolic, Type::bloodPressureDiastolic};
}

HealthEntry importedEntry(const QUuid &sampleID, const QDateTime &start, HealthPayload payload)
{
    return HealthEntry {QUuid::createUuid(), payload.metric(), start, std::move(payload), std::nullopt,
        BPSource::imported, start, HealthJson::uuidText(sampleID)};
}

const SystemHealthSample *member(const SystemHealthCorrelation &correlation, Type type)
{
    for (const SystemHealthSample &sample : correlation.objects)
        if (sample.type == type)
            return &sample;
    return nullptr;
}

} // namespace

HealthKitService::HealthKitService(std::unique_ptr<SystemHealthStore> store, const QTimeZone &timeZone, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_timeZone(timeZone)
{
    m_isAvailable = m_store->isHealthDataAvailable();
}

HealthKitService::~HealthKitService() = default;

HealthKitService &HealthKitService::shared()
{
    static HealthKitService service(SystemHealthStore::makeSystemStore());
    return service;
}

void HealthKitService::setWorking(bool working)
{
    m_isWorking = working;
    emit stateChanged();
}

BPSession HealthKitService::sessionForHour(int hour)
{
    if (hour >= 5 && hour <= 10)
        return BPSession::morning;
    if (hour == 0 || hour >= 18)
        return BPSession::evening;
    return BPSession::other;
}

void HealthKitService::requestAuthorization(std::function<void(bool)> completion)
{
    if (!m_isAvailable) {
        completion(false);
        return;
    }
    setWorking(true);
    QPointer<HealthKitService> self(this);
    m_store->requestAuthorization(
        writeTypes(), readTypes(), [self, completion = std::move(completion)](std::optional<QString> error) {
            if (!self)
                return;
            if (error)
                self->m_lastMessageKey = authorizationErrorKey;
            self->setWorking(false);
            completion(!error);
        });
}

void HealthKitService::importRecent(int days, const QDateTime &now, std::function<void(QList<HealthEntry>)> completion)
{
    if (!m_isAvailable) {
        completion({});
        return;
    }
    setWorking(true);
    QDateTime start = now.toTimeZone(m_timeZone).addDays(-qint64(days));
    if (!start.isValid())
        start = now;

    // Blood pressure, glucose and weight, in that order, once all three have answered.
    struct Import
    {
        std::array<QList<HealthEntry>, 3> entries;
        bool failed = false;
        int pending = 3;
        std::function<void(QList<HealthEntry>)> completion;
    };
    auto import = std::make_shared<Import>();
    import->completion = std::move(completion);
    QPointer<HealthKitService> self(this);
    const auto done = [self, import](int index) {
        return [self, import, index](QList<HealthEntry> entries, bool failed) {
            import->entries.at(std::size_t(index)) = std::move(entries);
            import->failed = import->failed || failed;
            if (--import->pending > 0 || !self)
                return;
            QList<HealthEntry> all = import->entries[0] + import->entries[1] + import->entries[2];
            std::stable_sort(all.begin(), all.end(),
                [](const HealthEntry &a, const HealthEntry &b) { return a.measuredAt > b.measuredAt; });
            self->m_importHadError = import->failed;
            self->setWorking(false);
            import->completion(all);
        };
    };
    fetchBloodPressure(start, now, done(0));
    fetchQuantity(Type::bloodGlucose, start, now, done(1));
    fetchQuantity(Type::bodyMass, start, now, done(2));
}

void HealthKitService::fetchBloodPressure(const QDateTime &start, const QDateTime &end, Fetched done)
{
    if (!m_store->supportsType(Type::bloodPressureSystolic) || !m_store->supportsType(Type::bloodPressureDiastolic)
        || !m_store->supportsType(std::nullopt)) {
        done({}, true);
        return;
    }
    const QTimeZone timeZone = m_timeZone;
    m_store->queryBloodPressure(
        start, end, [timeZone, done = std::move(done)](QList<SystemHealthCorrelation> found, bool failed) {
            QList<HealthEntry> entries;
            for (const SystemHealthCorrelation &correlation : std::as_const(found)) {
                const SystemHealthSample *systolicSample = member(correlation, Type::bloodPressureSystolic);
                const SystemHealthSample *diastolicSample = member(correlation, Type::bloodPressureDiastolic);
                if (!systolicSample || !diastolicSample)
                    continue;
                // std::round takes halves away from zero.
                const double systolic = std::round(systolicSample->value);
                const double diastolic = std::round(diastolicSample->value);
                if (!(systolic >= 60 && systolic <= 260 && diastolic >= 30 && diastolic <= 160 && diastolic < systolic))
                    continue;
                const BPSession session = sessionForHour(correlation.startDate.toTimeZone(timeZone).time().hour());
                entries.append(importedEntry(correlation.uuid, correlation.startDate,
                    {HealthPayload::BloodPressure {qint64(systolic), qint64(diastolic), std::nullopt, session}}));
            }
            done(entries, failed);
        });
}

void HealthKitService::fetchQuantity(Type type, const QDateTime &start, const QDateTime &end, Fetched done)
{
    if (!m_store->supportsType(type)) {
        done({}, true);
        return;
    }
    m_store->querySamples(
        type, start, end, [type, done = std::move(done)](QList<SystemHealthSample> found, bool failed) {
            QList<HealthEntry> entries;
            for (const SystemHealthSample &sample : std::as_const(found)) {
                if (type == Type::bloodGlucose) {
                    if (sample.value >= 1.0 && sample.value <= 40.0)
                        entries.append(importedEntry(sample.uuid, sample.startDate,
                            {HealthPayload::BloodGlucose {sample.value, GlucoseUnit::mmolL, GlucoseTiming::random}}));
                } else if (sample.value >= 20.0 && sample.value <= 300.0) {
                    entries.append(
                        importedEntry(sample.uuid, sample.startDate, {HealthPayload::Weight {sample.value}}));
                }
            }
            done(entries, failed);
        });
}

void HealthKitService::save(const HealthEntry &entry, std::function<void(bool)> completion)
{
    if (!m_isAvailable) {
        completion(false);
        return;
    }
    QList<Type> needed;
    if (entry.payload.bloodPressure())
        needed = {Type::bloodPressureSystolic, Type::bloodPressureDiastolic};
    else if (entry.payload.bloodGlucose())
        needed = {Type::bloodGlucose};
    else
        needed = {Type::bodyMass};
    for (const Type type : std::as_const(needed)) {
        if (!m_store->supportsType(type)
            || m_store->authorizationStatus(type) != SystemHealthAuthorizationStatus::sharingAuthorized) {
            completion(false);
            return;
        }
    }
    const QDateTime time = entry.measuredAt;
    const auto sample = [&time](Type type, double value) {
        return SystemHealthSample {QUuid::createUuid(), type, value, time, time};
    };
    if (const HealthPayload::BloodPressure *pressure = entry.payload.bloodPressure()) {
        m_store->saveBloodPressure(SystemHealthCorrelation {QUuid::createUuid(), time, time,
                                       {sample(Type::bloodPressureSystolic, double(pressure->systolic)),
                                           sample(Type::bloodPressureDiastolic, double(pressure->diastolic))}},
            std::move(completion));
    } else if (const HealthPayload::BloodGlucose *glucose = entry.payload.bloodGlucose()) {
        m_store->saveSample(
            sample(Type::bloodGlucose, glucoseInMmolL(glucose->value, glucose->unit)), std::move(completion));
    } else {
        m_store->saveSample(sample(Type::bodyMass, entry.payload.weight()->kilograms), std::move(completion));
    }
}

#include "moc_HealthKitService.cpp"
