#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// The kinds of quantity sample the health log exchanges with a system health store.
enum class SystemHealthQuantityType {
    bloodPressureSystolic,
    bloodPressureDiastolic,
    bloodGlucose,
    bodyMass,
};

// One quantity sample. Values are in millimetres of mercury (pressures), millimoles per
// litre (glucose) or kilograms (body mass).
struct SystemHealthSample
{
    QUuid uuid;
    SystemHealthQuantityType type = SystemHealthQuantityType::bodyMass;
    double value = 0;
    QDateTime startDate;
    QDateTime endDate;
};

// A blood-pressure correlation: its member samples.
struct SystemHealthCorrelation
{
    QUuid uuid;
    QDateTime startDate;
    QDateTime endDate;
    QList<SystemHealthSample> objects;
};

// Sharing authorization of one type.
enum class SystemHealthAuthorizationStatus { notDetermined = 0, sharingDenied = 1, sharingAuthorized = 2 };

// The system health store: queries, saves and authorization. Completions may arrive at
// once or later, on the thread that made the call.
class SystemHealthStore
{
public:
    virtual ~SystemHealthStore() = default;

    // The store exists on this machine.
    virtual bool isHealthDataAvailable() const = 0;
    // The store knows the type (a quantity type or, with nothing, the blood-pressure correlation).
    virtual bool supportsType(std::optional<SystemHealthQuantityType> type) const = 0;
    virtual SystemHealthAuthorizationStatus authorizationStatus(SystemHealthQuantityType type) const = 0;

    // Completes with the store's error text, or nothing when the user has answered.
    virtual void requestAuthorization(const QList<SystemHealthQuantityType> &share,
        const QList<SystemHealthQuantityType> &read, std::function<void(std::optional<QString>)> completion)
        = 0;

    // Samples whose start lies in [start, end], newest first; `failed` when the query met an error.
    virtual void querySamples(SystemHealthQuantityType type, const QDateTime &start, const QDateTime &end,
        std::function<void(QList<SystemHealthSample>, bool failed)> completion)
        = 0;
    virtual void queryBloodPressure(const QDateTime &start, const QDateTime &end,
        std::function<void(QList<SystemHealthCorrelation>, bool failed)> completion)
        = 0;

    // Completes with true when saved.
    virtual void saveSample(const SystemHealthSample &sample, std::function<void(bool)> completion) = 0;
    virtual void saveBloodPressure(const SystemHealthCorrelation &correlation, std::function<void(bool)> completion)
        = 0;

    // The store of this machine: there is none on Linux, so it reports itself unavailable.
    static std::unique_ptr<SystemHealthStore> makeSystemStore();
};
