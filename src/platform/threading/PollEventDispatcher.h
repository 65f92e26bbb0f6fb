#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <atomic>

// A lean event dispatcher over poll(2) for a worker thread that serves sockets: posted events,
// socket notifiers and timers, without the GLib main context the default dispatcher goes
// through on every wake-up. Install it with QThread::setEventDispatcher before the thread starts.
class PollEventDispatcher final : public QAbstractEventDispatcher
{
public:
    explicit PollEventDispatcher(QObject *parent = nullptr);
    ~PollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    struct Timer
    {
        int id;
        qint64 interval;
        Qt::TimerType type;
        QObject *object;
        qint64 due;
    };

    bool activateSockets(const QPointer<QSocketNotifier> *watched, qsizetype count, const void *pollResults);
    bool fireTimers();

    int m_wakeDescriptor = -1;
    std::atomic<bool> m_interrupted {false};
    // The thread that runs the loop. A wake-up from it needs no descriptor: its next round of
    // processEvents begins with the posted events, and it does not block while one is pending.
    std::atomic<Qt::HANDLE> m_loopThread {nullptr};
    bool m_selfWoken = false;
    QList<QSocketNotifier *> m_notifiers;
    QList<Timer> m_timers;
    QElapsedTimer m_clock;
};
