#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/system/MonitorCommands.h"
#include "core/models/SystemHardwareInfo.h"
#include "core/services/system/SystemResourceSnapshot.h"

class MiniGaugeRing;
class NetworkWaveView;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What one gauge card of the monitor shows.
struct MonitorGauge
{
    QString title;
    QString valueText;
    QString subtitle;
    double ratio = 0;
    QColor color;
    QString icon;
    QString actionTitle;
    std::optional<QString> actionIcon;
    std::function<void()> action; // none: the button is shown disabled
};

// The network card's buttons and their state.
struct MonitorNetworkActions
{
    bool isFlushingDNS = false;
    bool isRunningSpeedTest = false;
    std::optional<QString> speedTestResult;
    std::function<void()> flushDNS;
    std::function<void()> runSpeedTest;
    std::function<void()> copyLocalIP;
};

// The sections of the system monitor screen, each built from the figures it shows. Widgets
// that tests look at carry object names beginning "monitor.".
namespace MonitorPanels {

// A plain button of a symbol and a text on a capsule of `tint` at `fill` opacity.
QPushButton *capsuleButton(
    const QString &symbol, const QString &title, const QColor &tint, qreal fill, QWidget *parent);
// A plain widget painted as a rounded rectangle of `fill` (a capsule when `radius` is negative).
QWidget *backdrop(const QColor &fill, qreal radius, QWidget *parent);

// A search box of the tabs: a magnifying glass, the field named `name` and its clear button
// (named `name` + ".clear", hidden until shown). `onSearch` gets each edit and the cleared text.
struct SearchField
{
    QWidget *box;
    QLineEdit *field;
    QPushButton *clear;
};
SearchField searchField(const QString &name, const QString &placeholder, int verticalPadding,
    const std::function<void(const QString &)> &onSearch, QWidget *parent);

QWidget *loadingCard(QWidget *parent);
QWidget *unavailableNotice(QWidget *parent);

// The device identity, the thermal and uptime badges and, while the junk-clean explanation is
// skipped, the bell that brings it back.
QWidget *statusBar(const SystemResourceSnapshot &snapshot, const std::optional<SystemHardwareInfo> &hardware,
    bool showsBell, const std::function<void()> &onBell, QWidget *parent);

// The four gauges, left to right: processor, memory, storage, power.
QList<MonitorGauge> gauges(const SystemResourceSnapshot &snapshot, const std::function<void(int sortBy)> &onSort,
    const std::function<void()> &onJunkClean);

// The widgets of a card that follow each sample; a card's update sets them from the figures
// without rebuilding it (the rest of the card depends on what its builder took).
struct GaugeCardParts
{
    MiniGaugeRing *ring = nullptr;
    QLabel *value = nullptr;
    QLabel *subtitle = nullptr;
};
struct NetworkCardParts
{
    QLabel *download = nullptr;
    QLabel *upload = nullptr;
    NetworkWaveView *wave = nullptr;
    QPushButton *copy = nullptr;
    QLabel *address = nullptr;
    QLabel *interface = nullptr;
    QLabel *totals = nullptr;
};
struct MemoryStorageCardParts
{
    QLabel *memoryTotal = nullptr;
    QWidget *memoryBar = nullptr;
    QList<QLabel *> memoryLegend;
    QLabel *swap = nullptr;
    QLabel *diskTotal = nullptr;
    QWidget *storageBar = nullptr;
    QList<QLabel *> storageLegend;
};

QWidget *gaugeCard(const MonitorGauge &gauge, QWidget *parent, GaugeCardParts *parts = nullptr);
void updateGaugeCard(const GaugeCardParts &parts, const MonitorGauge &gauge);

QWidget *networkCard(const SystemResourceSnapshot &snapshot, const MonitorNetworkActions &actions, QWidget *parent,
    NetworkCardParts *parts = nullptr);
void updateNetworkCard(const NetworkCardParts &parts, const SystemResourceSnapshot &snapshot);
QWidget *memoryStorageCard(const SystemResourceSnapshot &snapshot, const QList<MountedVolumeInfo> &volumes,
    const std::function<void(const MountedVolumeInfo &)> &onEject, QWidget *parent,
    MemoryStorageCardParts *parts = nullptr);
void updateMemoryStorageCard(const MemoryStorageCardParts &parts, const SystemResourceSnapshot &snapshot);

// The tab buttons; `portsTab` (when given) gets the second, whose title counts the ports.
QWidget *tabSelector(int selectedTab, qsizetype portCount, const std::function<void(int)> &onSelect, QWidget *parent,
    QPushButton **portsTab = nullptr);
void updatePortsTab(QPushButton *portsTab, qsizetype portCount);
// The hardware grid shown for any tab but 0 and 1, which have panels of their own.
QWidget *tabSection(int selectedTab, const std::optional<SystemHardwareInfo> &hardware, QWidget *parent);

QWidget *feedbackCard(const QString &message, const std::function<void()> &onClose, QWidget *parent);

} // namespace MonitorPanels
