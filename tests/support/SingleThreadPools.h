#pragma once

#include <QThreadPool>

#include "platform/threading/BackgroundCall.h"

// Qt's global pool and ours capped at one thread each while it lives, as on a machine with one
// processor; the counts before come back after.
class SingleThreadPools final
{
public:
    SingleThreadPools()
        : m_globalThreads(QThreadPool::globalInstance()->maxThreadCount())
        , m_ourThreads(BackgroundCall::sharedPool().maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        BackgroundCall::sharedPool().setMaxThreadCount(1);
    }
    ~SingleThreadPools()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(m_globalThreads);
        BackgroundCall::sharedPool().setMaxThreadCount(m_ourThreads);
    }
    SingleThreadPools(const SingleThreadPools &) = delete;
    SingleThreadPools &operator=(const SingleThreadPools &) = delete;

private:
    const int m_globalThreads;
    const int m_ourThreads;
};
