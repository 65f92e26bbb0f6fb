/*
 * Stands in for a health store where there is none, so callers can use one interface without null
 * checks. The plain questions are answered here in the class, while the requests run their
 * completions inside the call. A caller must therefore have its own state ready before it asks.
 */
#pragma once

#include "platform/health/SystemHealthStore.h"

// A system health store that does not exist: every call answers at once with nothing.
class UnavailableHealthStore final : public SystemHealthStore
{
public:
    bool isHealthDataAvailable() const override { return false; }
    // Holds for the empty optional too, the blood-pressure correlation.
    bool supportsType(std::optional<SystemHealthQuantityType>) const override { return false; }
    SystemHealthAuthorizationStatus authorizationStatus(SystemHealthQuantityType) const override
    {
        // Not a denial: no user has been asked.
        return SystemHealthAuthorizationStatus::notDetermined;
    }
    void requestAuthorization(const QList<SystemHealthQuantityType> &, const QList<SystemHealthQuantityType> &,
        std::function<void(std::optional<QString>)> completion) override;
    void querySamples(SystemHealthQuantityType, const QDateTime &, const QDateTime &,
        std::function<void(QList<SystemHealthSample>, bool)> completion) override;
    void queryBloodPressure(const QDateTime &, const QDateTime &,
        std::function<void(QList<SystemHealthCorrelation>, bool)> completion) override;
    void saveSample(const SystemHealthSample &, std::function<void(bool)> completion) override;
    void saveBloodPressure(const SystemHealthCorrelation &, std::function<void(bool)> completion) override;
};
