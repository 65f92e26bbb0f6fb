#pragma once

#include <QObject>

#include <optional>

#include "core/services/system/MacSystemMonitorService.h"
#include "platform/threading/Clock.h"
#include "platform/threading/ClockTimer.h"

// What the home screen samples, without widgets: the machine's hardware once per appearance, then
// a system monitor snapshot every 1.5 s after the last one arrived, only between start() and
// stop(). Answers of an earlier appearance are dropped. GUI thread only.
class MacHomeDashboardState final : public QObject
{
    Q_OBJECT

public:
    static constexpr int samplingIntervalMs = 1500;

    // `service` and `clock` must outlive the state.
    explicit MacHomeDashboardState(
        MacSystemMonitorService &service, Clock &clock = Clock::system(), QObject *parent = nullptr);

    void start();
    void stop();

    bool isPollingActive() const { return m_isPollingActive; }
    // A fetch is under way or the next one is timed.
    bool isSamplingScheduled() const { return m_fetchesInFlight > 0 || m_sampleTimer.isActive(); }
    int hardwareFetchCount() const { return m_hardwareFetches; }
    int sampleCount() const { return m_samples; }
    const std::optional<SystemResourceSnapshot> &snapshot() const { return m_snapshot; }
    const std::optional<SystemHardwareInfo> &hardwareInfo() const { return m_hardwareInfo; }

Q_SIGNALS:
    void hardwareInfoChanged(const SystemHardwareInfo &info);
    void snapshotChanged(const SystemResourceSnapshot &snapshot);

private:
    void requestSnapshot();

    MacSystemMonitorService &m_service;
    std::optional<SystemResourceSnapshot> m_snapshot;
    std::optional<SystemHardwareInfo> m_hardwareInfo;
    bool m_isPollingActive = false;
    int m_generation = 0; // a new one per appearance; late results of an older one are dropped
    int m_fetchesInFlight = 0;
    int m_hardwareFetches = 0;
    int m_samples = 0;
    ClockTimer m_sampleTimer;
};
