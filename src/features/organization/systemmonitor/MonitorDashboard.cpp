#include "features/organization/systemmonitor/MonitorDashboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/organization/systemmonitor/MonitorBars.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "features/organization/systemmonitor/SystemMonitorState.h"

namespace {

// The parts of a key, one a line.
QString dashboardKey(const QStringList &parts)
{
    return parts.join(QLatin1Char('\n'));
}

QString dashboardFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

MonitorDashboard::MonitorDashboard(SystemMonitorState &state, std::function<void()> onJunkClean, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_onJunkClean(std::move(onJunkClean))
{
    setObjectName(QStringLiteral("monitor.dashboard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    m_layout = layout;
    m_gauges = new QGridLayout;
    m_gauges->setSpacing(14);
    layout->addLayout(m_gauges);
    auto *split = new QHBoxLayout;
    split->setSpacing(14);
    m_split = split;
    layout->addLayout(split);
    refresh();
}

void MonitorDashboard::replace(Card &card, QWidget *replacement, QBoxLayout *layout, int index, int stretch)
{
    if (QWidget *old = card.widget) {
        index = layout->indexOf(old);
        layout->removeWidget(old);
        old->hide();
        // Later: the change may come from a button inside the old card.
        old->setParent(nullptr);
        old->deleteLater();
    }
    card.widget = replacement;
    layout->insertWidget(index, replacement, stretch);
}

void MonitorDashboard::refresh()
{
    if (!m_state.snapshot())
        return;
    const SystemResourceSnapshot &sample = *m_state.snapshot();
    const std::optional<SystemHardwareInfo> &hardware = m_state.hardwareInfo();

    // The status bar shows only what changes seldom: built again when any of it changed.
    const bool bell = m_state.skipJunkCleanConfirmation();
    const QString statusKey = dashboardKey({hardware ? hardware->modelName : QString(),
        hardware ? hardware->chipName : QString(), hardware ? hardware->osVersion : QString(),
        dashboardFlag(hardware.has_value()), dashboardFlag(bell),
        dashboardFlag(ThermalPressure::isNominal(sample.thermalLevel)), sample.thermalStateText, sample.uptimeString});
    if (!m_statusBar.widget || m_statusBar.key != statusKey) {
        replace(m_statusBar,
            MonitorPanels::statusBar(
                sample, hardware, bell, [this] { m_state.restoreJunkCleanConfirmation(); }, this),
            m_layout, 0);
        m_statusBar.key = statusKey;
    }

    const QList<MonitorGauge> gauges = MonitorPanels::gauges(
        sample, [this](int sortBy) { m_state.sortProcesses(sortBy); }, [this] { m_onJunkClean(); });
    m_gaugeCards.resize(gauges.size());
    m_gaugeParts.resize(gauges.size());
    for (int column = 0; column < gauges.size(); ++column) {
        const MonitorGauge &gauge = gauges[column];
        const QString key = dashboardKey({gauge.title, gauge.icon, gauge.color.name(), gauge.actionTitle,
            gauge.actionIcon.value_or(QString()), dashboardFlag(bool(gauge.action))});
        Card &card = m_gaugeCards[column];
        if (card.widget && card.key == key) {
            MonitorPanels::updateGaugeCard(m_gaugeParts[column], gauge);
            continue;
        }
        QWidget *built = MonitorPanels::gaugeCard(gauge, this, &m_gaugeParts[column]);
        built->setObjectName(QStringLiteral("monitor.gauge.%1").arg(column));
        built->setMinimumWidth(10);
        if (QWidget *old = card.widget) {
            m_gauges->removeWidget(old);
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        card = {built, key};
        m_gauges->addWidget(built, 0, column);
        m_gauges->setColumnStretch(column, 1);
    }

    const bool flushing = m_state.isFlushingDNS();
    const bool testing = m_state.isRunningSpeedTest();
    const std::optional<QString> &result = m_state.speedTestResult();
    const QString networkKey = dashboardKey({dashboardFlag(flushing), dashboardFlag(testing),
        dashboardFlag(result.has_value()), result.value_or(QString()), dashboardFlag(sample.localIP.has_value())});
    if (m_network.widget && m_network.key == networkKey) {
        MonitorPanels::updateNetworkCard(m_networkParts, sample);
    } else {
        MonitorNetworkActions actions;
        actions.isFlushingDNS = flushing;
        actions.isRunningSpeedTest = testing;
        actions.speedTestResult = result;
        actions.flushDNS = [this] { m_state.runFlushDNS(); };
        actions.runSpeedTest = [this] { m_state.runQuickSpeedTest(); };
        actions.copyLocalIP = [this] { m_state.copyLocalIP(); };
        replace(m_network, MonitorPanels::networkCard(sample, actions, this, &m_networkParts), m_split, 0, 1);
        m_network.key = networkKey;
    }

    // External volumes are listed with their free space: the card is built again when they change.
    QStringList memoryKey = {dashboardFlag(MonitorBars::isSwapHigh(sample.memoryBreakdown.swapUsedBytes))};
    for (const MountedVolumeInfo &volume : m_state.mountedVolumes()) {
        if (volume.isExternal)
            memoryKey << volume.name << QString::number(volume.availableBytes) << QString::number(volume.totalBytes)
                      << dashboardFlag(volume.isEjectable) << volume.path;
    }
    const QString memoryStorageKey = dashboardKey(memoryKey);
    if (m_memoryStorage.widget && m_memoryStorage.key == memoryStorageKey) {
        MonitorPanels::updateMemoryStorageCard(m_memoryStorageParts, sample);
    } else {
        replace(m_memoryStorage,
            MonitorPanels::memoryStorageCard(
                sample, m_state.mountedVolumes(),
                [this](const MountedVolumeInfo &volume) { m_state.ejectMountedVolume(volume); }, this,
                &m_memoryStorageParts),
            m_split, 1, 1);
        m_memoryStorage.key = memoryStorageKey;
    }

    const QString tabsKey = QString::number(m_state.selectedTab());
    if (m_tabs.widget && m_tabs.key == tabsKey) {
        MonitorPanels::updatePortsTab(m_portsTab, m_state.listeningPorts().size());
    } else {
        replace(m_tabs,
            MonitorPanels::tabSelector(
                m_state.selectedTab(), m_state.listeningPorts().size(), [this](int index) { m_state.selectTab(index); },
                this, &m_portsTab),
            m_layout, m_layout->count());
        m_tabs.key = tabsKey;
    }
}

#include "moc_MonitorDashboard.cpp"
