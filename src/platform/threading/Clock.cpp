#include "platform/threading/Clock.h"

#include "platform/threading/SystemClock.h"

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

#include "moc_Clock.cpp"
