#include "features/home/MacHomeDashboardState.h"

MacHomeDashboardState::MacHomeDashboardState(MacSystemMonitorService &service, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_sampleTimer(
          this, [this] { requestSnapshot(); }, clock)
{ }

void MacHomeDashboardState::start()
{
    if (m_isPollingActive)
        return;
    m_isPollingActive = true;
    const int generation = ++m_generation;
    ++m_hardwareFetches;
    ++m_fetchesInFlight;
    m_service.fetchHardwareInfo(this, [this, generation](const SystemHardwareInfo &info) {
        --m_fetchesInFlight;
        if (generation != m_generation || !m_isPollingActive)
            return;
        m_hardwareInfo = info;
        Q_EMIT hardwareInfoChanged(info);
        requestSnapshot();
    });
}

void MacHomeDashboardState::stop()
{
    m_isPollingActive = false;
    ++m_generation;
    m_sampleTimer.stop();
}

void MacHomeDashboardState::requestSnapshot()
{
    if (!m_isPollingActive)
        return;
    const int generation = m_generation;
    ++m_fetchesInFlight;
    // The screen shows no process: none is read.
    m_service.fetchSnapshot(
        this,
        [this, generation](const SystemResourceSnapshot &snapshot) {
            --m_fetchesInFlight;
            if (generation != m_generation || !m_isPollingActive)
                return;
            m_snapshot = snapshot;
            ++m_samples;
            Q_EMIT snapshotChanged(snapshot);
            m_sampleTimer.start(samplingIntervalMs);
        },
        MacSystemMonitorService::SnapshotContent::figuresOnly);
}

#include "moc_MacHomeDashboardState.cpp"
