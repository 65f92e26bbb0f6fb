#pragma once

#include <QTime>
#include <QWidget>

#include <optional>

#include "core/models/SystemHardwareInfo.h"
#include "core/services/system/SystemResourceSnapshot.h"

class CardButton;
class MiniGaugeRing;
class QLabel;

// The first card of the home screen: a greeting with the machine's name and
// hardware, the health-check toggle, a link to the system monitor, and a live
// pulse of processor, memory, disk and network figures.
class DashboardHeaderCard final : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardHeaderCard(QWidget *parent = nullptr);

    void setHardwareInfo(const std::optional<SystemHardwareInfo> &info);
    void setSnapshot(const SystemResourceSnapshot &snapshot);
    void setShowHealthCheck(bool shown);
    // Redraws the greeting for the time of day.
    void refreshGreeting(const QTime &now = QTime::currentTime());

    // The gauges replace the loading row at the first complete sample, or at the
    // second sample in any case: a figure still missing then cannot be read and
    // shows a dash rather than keeping every gauge hidden.
    bool showsGauges() const { return m_showsGauges; }

Q_SIGNALS:
    void healthCheckToggled();
    void monitorRequested();
    void junkCleanRequested();

private:
    struct Gauge
    {
        MiniGaugeRing *ring = nullptr;
        QLabel *value = nullptr;
    };
    QWidget *gauge(const QString &title, const QString &symbol, const QColor &color, Gauge &parts, QWidget *parent);
    void styleHealthToggle();

    QLabel *m_greeting = nullptr;
    QLabel *m_modelChip = nullptr;
    QLabel *m_subtitle = nullptr;
    CardButton *m_healthToggle = nullptr;
    QLabel *m_healthIcon = nullptr;
    QLabel *m_healthLabel = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_gaugeRow = nullptr;
    Gauge m_cpu;
    Gauge m_memory;
    Gauge m_disk;
    QLabel *m_download = nullptr;
    QLabel *m_upload = nullptr;
    bool m_showHealthCheck = false;
    bool m_showsGauges = false;
    int m_samples = 0;
};
