#pragma once

#include <QObject>

class QSocketNotifier;

// A single-shot timer on the clock that keeps counting while the machine sleeps (a timerfd on
// CLOCK_BOOTTIME): a QTimer stops counting in suspend. stop() ends it at once, silently.
class ContinuousTimer final : public QObject
{
    Q_OBJECT

public:
    explicit ContinuousTimer(QObject *parent = nullptr);
    ~ContinuousTimer() override;

    void start(qint64 milliseconds);
    void stop();
    bool isActive() const { return m_active; }

signals:
    void timeout();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};
