#pragma once

#include <QPointer>

#include <atomic>
#include <vector>

#include "platform/threading/Clock.h"

// A clock that stands still until advance() moves it; the calls that fall due run inside
// advance(), in the order of their times. For tests; one thread only, but elapsedMs() may be
// read from any thread.
class ManualClock final : public Clock
{
    Q_OBJECT

public:
    explicit ManualClock(QObject *parent = nullptr);

    qint64 elapsedMs() const override { return m_now; }
    // The date and time set last, moved on by advance() since.
    QDateTime currentDateTime() const override { return m_dateTime.addMSecs(m_now - m_dateTimeSetAt); }
    void singleShot(int delayMs, const QObject *context, std::function<void()> call) override;

    void advance(qint64 milliseconds);
    // Sets the date and time of day (it may go back); elapsedMs() and the pending calls stay.
    void setCurrentDateTime(const QDateTime &dateTime);
    // Calls waiting to fall due.
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending
    {
        qint64 due = 0;
        quint64 order = 0;
        bool hasContext = false;
        QPointer<const QObject> context;
        std::function<void()> call;
    };

    std::atomic<qint64> m_now = 0;
    QDateTime m_dateTime = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
    qint64 m_dateTimeSetAt = 0;
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};
