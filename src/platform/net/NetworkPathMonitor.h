#pragma once

#include <QObject>

class QSocketNotifier;

enum class NetworkPathStatus { satisfied, unsatisfied };

// Whether the machine has a usable network path: an interface that is up, running and not the
// loopback, used by a default route. Watches the kernel's routing messages (links and IPv4 and
// IPv6 routes) and reports once soon after it starts, then on every change.
class NetworkPathMonitor final : public QObject
{
    Q_OBJECT

public:
    explicit NetworkPathMonitor(QObject *parent = nullptr);
    ~NetworkPathMonitor() override;

    // The status now, from a dump of the links and routes; unsatisfied when they cannot be read.
    static NetworkPathStatus currentStatus();

signals:
    void pathChanged(NetworkPathStatus status);

private:
    void evaluate();

    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_reported = false;
    NetworkPathStatus m_last = NetworkPathStatus::unsatisfied;
};
