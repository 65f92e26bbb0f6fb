#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "platform/health/SystemHealthStore.h"

// A system health store held in memory: what it holds, the windows it was asked for and what
// was saved into it.
class MemoryHealthStore final : public SystemHealthStore
{
public:
    QList<SystemHealthSample> samples;
    QList<SystemHealthCorrelation> correlations;
    QSet<SystemHealthQuantityType> authorized;
    QList<std::pair<QDateTime, QDateTime>> windows;
    QList<SystemHealthSample> savedSamples;
    QList<SystemHealthCorrelation> savedCorrelations;
    std::optional<QString> authorizationError;
    // Every read reports a failure (with what it found).
    bool failReads = false;

    bool isHealthDataAvailable() const override { return true; }
    bool supportsType(std::optional<SystemHealthQuantityType>) const override { return true; }
    SystemHealthAuthorizationStatus authorizationStatus(SystemHealthQuantityType type) const override
    {
        return authorized.contains(type) ? SystemHealthAuthorizationStatus::sharingAuthorized
                                         : SystemHealthAuthorizationStatus::sharingDenied;
    }
    void requestAuthorization(const QList<SystemHealthQuantityType> &, const QList<SystemHealthQuantityType> &,
        std::function<void(std::optional<QString>)> completion) override
    {
        completion(authorizationError);
    }
    void querySamples(SystemHealthQuantityType type, const QDateTime &start, const QDateTime &end,
        std::function<void(QList<SystemHealthSample>, bool)> completion) override
    {
        windows.append({start, end});
        QList<SystemHealthSample> found;
        for (const SystemHealthSample &sample : std::as_const(samples))
            if (sample.type == type && sample.startDate >= start && sample.startDate <= end)
                found.append(sample);
        completion(found, failReads);
    }
    void queryBloodPressure(const QDateTime &start, const QDateTime &end,
        std::function<void(QList<SystemHealthCorrelation>, bool)> completion) override
    {
        windows.append({start, end});
        QList<SystemHealthCorrelation> found;
        for (const SystemHealthCorrelation &correlation : std::as_const(correlations))
            if (correlation.startDate >= start && correlation.startDate <= end)
                found.append(correlation);
        completion(found, failReads);
    }
    void saveSample(const SystemHealthSample &sample, std::function<void(bool)> completion) override
    {
        savedSamples.append(sample);
        completion(true);
    }
    void saveBloodPressure(const SystemHealthCorrelation &correlation, std::function<void(bool)> completion) override
    {
        savedCorrelations.append(correlation);
        completion(true);
    }
};
