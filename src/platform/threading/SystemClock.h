/*
 * Declares a clock whose elapsed time counts from its construction.
 */
#pragma once

#include <QElapsedTimer>

#include "platform/threading/Clock.h"

// The monotonic clock and Qt's timers.
class SystemClock final : public Clock
{
    Q_OBJECT

public:
    explicit SystemClock(QObject *parent = nullptr);

    qint64 elapsedMs() const override;
    QDateTime currentDateTime() const override;
    // With a context, the call runs in that object's thread and is dropped if the object is
    // destroyed first.
    void singleShot(int delayMs, const QObject *context, std::function<void()> call) override;

private:
    QElapsedTimer m_elapsed;
};
