#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

#include "features/organization/systemmonitor/SystemResourceSnapshot.h"

// The combined health check of the machine. This build runs no check yet: it
// keeps the latest live readings the home screen passes in. GUI thread only.
class MacHealthCheckModel final : public QObject
{
    Q_OBJECT

public:
    explicit MacHealthCheckModel(QObject *parent = nullptr);

    bool running() const { return m_running; }
    // When the last check finished; empty until one has.
    const std::optional<QDateTime> &checkedAt() const { return m_checkedAt; }

    void updateLiveReadings(const SystemResourceSnapshot &snapshot, const QDateTime &now);
    const std::optional<SystemResourceSnapshot> &liveReadings() const { return m_liveReadings; }
    const std::optional<QDateTime> &liveReadingsAt() const { return m_liveReadingsAt; }

Q_SIGNALS:
    void changed();

private:
    bool m_running = false;
    std::optional<QDateTime> m_checkedAt;
    std::optional<SystemResourceSnapshot> m_liveReadings;
    std::optional<QDateTime> m_liveReadingsAt;
};
