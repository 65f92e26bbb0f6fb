#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThreadPool;

// Measures mounts whose server may never answer (network file systems): each probe runs on a
// pool of threads of its own, at most one per mount at a time, and a mount whose probe has not
// returned is not asked again until it has; what it brings back late is the next answer.
// Thread-safe.
class MountCapacityProbes final
{
public:
    // {total, available} bytes.
    using Capacity = std::pair<qint64, qint64>;
    using Measure = std::function<Capacity(const QString &mountPoint)>;

    // `waitMs`: how long a measurement waits for the probe it starts.
    explicit MountCapacityProbes(Measure measure, int waitMs = 2'000);
    ~MountCapacityProbes();
    MountCapacityProbes(const MountCapacityProbes &) = delete;
    MountCapacityProbes &operator=(const MountCapacityProbes &) = delete;

    // The capacity of `mountPoint`, or nothing while a probe of it has not returned: the mount
    // does not answer.
    std::optional<Capacity> measure(const QString &mountPoint);
    // Probes started that have not returned.
    int waitingCount() const;

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    int m_waitMs;
    QThreadPool *m_pool;
};
