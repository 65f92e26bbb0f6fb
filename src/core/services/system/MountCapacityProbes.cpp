#include "core/services/system/MountCapacityProbes.h"

#include <QHash>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/threading/BackgroundCall.h"

struct MountCapacityProbes::Shared
{
    struct Probe
    {
        bool returned = false;
        // Its measurement stopped waiting for it.
        bool abandoned = false;
        Capacity capacity {0, 0};
    };

    Measure measure;
    std::mutex mutex;
    std::condition_variable returned;
    // The probes under way, by mount point.
    QHash<QString, std::shared_ptr<Probe>> waiting;
    // What probes returned after their measurement stopped waiting: the next one's answer.
    QHash<QString, Capacity> late;
};

MountCapacityProbes::MountCapacityProbes(Measure measure, int waitMs)
    : m_shared(std::make_shared<Shared>())
    , m_waitMs(waitMs)
    , m_pool(new QThreadPool)
{
    m_shared->measure = std::move(measure);
    // One thread per mount that does not answer; the others keep theirs.
    m_pool->setMaxThreadCount(32);
}

MountCapacityProbes::~MountCapacityProbes()
{
    // A probe stuck on a dead server would hold the pool's end for good: the pool is left to it,
    // and the quit does not wait.
    if (waitingCount() == 0)
        delete m_pool;
}

std::optional<MountCapacityProbes::Capacity> MountCapacityProbes::measure(const QString &mountPoint)
{
    auto probe = std::make_shared<Shared::Probe>();
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->waiting.contains(mountPoint))
            return std::nullopt;
        if (const auto late = m_shared->late.constFind(mountPoint); late != m_shared->late.constEnd()) {
            const Capacity capacity = *late;
            m_shared->late.erase(late);
            return capacity;
        }
        m_shared->waiting.insert(mountPoint, probe);
    }
    BackgroundCall::detach(
        [shared = m_shared, mountPoint, probe] {
            Capacity capacity {0, 0};
            try {
                capacity = shared->measure(mountPoint);
            } catch (...) {
                // A probe that fails reads as a capacity not known.
            }
            const std::lock_guard lock(shared->mutex);
            probe->returned = true;
            probe->capacity = capacity;
            shared->waiting.remove(mountPoint);
            if (probe->abandoned)
                shared->late.insert(mountPoint, capacity);
            shared->returned.notify_all();
        },
        m_pool);
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->returned.wait_for(lock, std::chrono::milliseconds(m_waitMs), [&] { return probe->returned; })) {
        probe->abandoned = true;
        return std::nullopt;
    }
    return probe->capacity;
}

int MountCapacityProbes::waitingCount() const
{
    const std::lock_guard lock(m_shared->mutex);
    return int(m_shared->waiting.size());
}
