/*
 * Answers from Qt: elapsed time from a timer started at construction, the date from the system,
 * and delayed calls through QTimer.
 */
#include "platform/threading/SystemClock.h"

#include <QTimer>

SystemClock::SystemClock(QObject *parent)
    : Clock(parent)
{
    m_elapsed.start();
}

qint64 SystemClock::elapsedMs() const
{
    return m_elapsed.elapsed();
}

QDateTime SystemClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::singleShot(int delayMs, const QObject *context, std::function<void()> call)
{
    QTimer::singleShot(delayMs, context, std::move(call));
}

#include "moc_SystemClock.cpp"
