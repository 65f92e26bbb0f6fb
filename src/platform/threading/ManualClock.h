#pragma once

#include <QPointer>

#include <vector>

#include "platform/threading/Clock.h"

// A clock that stands still until advance() moves it; the calls that fall due run inside
// advance(), in the order of their times. For tests; one thread only.
class ManualClock final : public Clock
{
    Q_OBJECT

public:
    explicit ManualClock(QObject *parent = nullptr);

    qint64 elapsedMs() const override { return m_now; }
    void singleShot(int delayMs, const QObject *context, std::function<void()> call) override;

    void advance(qint64 milliseconds);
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

    qint64 m_now = 0;
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};
