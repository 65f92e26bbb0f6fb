/*
 * Makes the machine's store, one whose requests report failure through their completions before
 * returning. The completions are called unchecked, so each must hold a function.
 */
#include "platform/health/UnavailableHealthStore.h"

std::unique_ptr<SystemHealthStore> SystemHealthStore::makeSystemStore()
{
    return std::make_unique<UnavailableHealthStore>();
}

void UnavailableHealthStore::requestAuthorization(const QList<SystemHealthQuantityType> &,
    const QList<SystemHealthQuantityType> &, std::function<void(std::optional<QString>)> completion)
{
    // An error text, because an empty optional would mean that the user has answered.
    completion(QStringLiteral("health data is not available"));
}

void UnavailableHealthStore::querySamples(SystemHealthQuantityType, const QDateTime &, const QDateTime &,
    std::function<void(QList<SystemHealthSample>, bool)> completion)
{
    // The flag tells this apart from a successful query that found no samples.
    completion({}, true);
}

void UnavailableHealthStore::queryBloodPressure(
    const QDateTime &, const QDateTime &, std::function<void(QList<SystemHealthCorrelation>, bool)> completion)
{
    completion({}, true);
}

void UnavailableHealthStore::saveSample(const SystemHealthSample &, std::function<void(bool)> completion)
{
    // The sample is dropped; false tells the caller it was not saved.
    completion(false);
}

void UnavailableHealthStore::saveBloodPressure(const SystemHealthCorrelation &, std::function<void(bool)> completion)
{
    completion(false);
}
