#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

// Time for code that waits: the system's clock in the application (`Clock::system()`), a
// ManualClock that a test moves forward by hand, so no test waits on real time.
class Clock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Milliseconds since the clock began; never goes back.
    virtual qint64 elapsedMs() const = 0;
    // The date and time of day, in local time; unlike elapsedMs() it may jump.
    virtual QDateTime currentDateTime() const = 0;
    // Calls `call` on `context`'s thread once `delayMs` have passed, unless `context` is gone.
    virtual void singleShot(int delayMs, const QObject *context, std::function<void()> call) = 0;

    // The system's clock, shared by the process.
    static Clock &system();
};
