#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

#include "platform/threading/CancellationToken.h"

class InpaintingModel;

// The one owner of smart erase inference in the process: a one-thread pool of its own that runs
// one erase at a time and keeps the last loaded model between erases.
class SmartEraseRenderWorker final
{
public:
    struct Job
    {
        QImage image;
        QImage mask;
        QString modelPath;
        QString outputPath;
        CancellationToken cancel;
    };

    static SmartEraseRenderWorker &shared();
    ~SmartEraseRenderWorker();
    SmartEraseRenderWorker(const SmartEraseRenderWorker &) = delete;
    SmartEraseRenderWorker &operator=(const SmartEraseRenderWorker &) = delete;

    // Loads or reuses the model, erases and writes the PNG at `outputPath` (under a temporary
    // name, then renamed). The future holds the path, or SmartEraseError, ProcessingError or
    // CancellationError.
    QFuture<QString> erase(Job job);
    // Drops the cached model once the running erase, if any, has finished.
    QFuture<void> releaseCachedModel();

    // How many times a model was loaded so far.
    int modelLoadCount() const { return m_loadCount.load(); }

private:
    SmartEraseRenderWorker();
    QString run(const Job &job);

    // Touched by the pool's jobs only, one at a time.
    std::shared_ptr<InpaintingModel> m_cachedModel;
    QString m_cachedModelPath;
    std::atomic_int m_loadCount {0};
    // Last, so it is the first to go and waits for its jobs while the rest still lives.
    QThreadPool m_pool;
};
