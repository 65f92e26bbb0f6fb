#include "features/enhancement/smarterase/SmartEraseRenderWorker.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/smarterase/CoreMLInpaintingAdapter.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/ml/InpaintingModel.h"

namespace {

// Runs `work` on the pool and settles the promise with its result or error.
template <typename T, typename Work> QFuture<T> runOn(QThreadPool &pool, Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise->addResult(work());
        } catch (const SmartEraseError &) {
            promise->setException(std::current_exception());
        } catch (const ProcessingError &) {
            promise->setException(std::current_exception());
        } catch (const CancellationError &) {
            promise->setException(std::current_exception());
        } catch (const InpaintingModelError &) {
            promise->setException(std::make_exception_ptr(SmartEraseError::modelUnavailable()));
        } catch (...) {
            promise->setException(std::make_exception_ptr(ProcessingError::from(std::current_exception())));
        }
        promise->finish();
    });
    return future;
}

} // namespace

SmartEraseRenderWorker &SmartEraseRenderWorker::shared()
{
    static SmartEraseRenderWorker worker;
    return worker;
}

SmartEraseRenderWorker::SmartEraseRenderWorker()
{
    m_pool.setObjectName(QStringLiteral("smart-erase-render"));
    m_pool.setMaxThreadCount(1);
}

SmartEraseRenderWorker::~SmartEraseRenderWorker() = default;

QFuture<QString> SmartEraseRenderWorker::erase(Job job)
{
    return runOn<QString>(m_pool, [this, job = std::move(job)] { return run(job); });
}

QFuture<void> SmartEraseRenderWorker::releaseCachedModel()
{
    return runOn<void>(m_pool, [this] {
        m_cachedModel.reset();
        m_cachedModelPath.clear();
    });
}

QString SmartEraseRenderWorker::run(const Job &job)
{
    job.cancel.throwIfCancelled();
    if (!m_cachedModel || m_cachedModelPath != job.modelPath) {
        std::shared_ptr<InpaintingModel> model = InpaintingModel::load(job.modelPath);
        ++m_loadCount;
        m_cachedModel = std::move(model);
        m_cachedModelPath = job.modelPath;
    }
    const std::shared_ptr<InpaintingModel> model = m_cachedModel;
    const QImage erased = CoreMLInpaintingAdapter::render(job.image, job.mask, *model, job.cancel);
    job.cancel.throwIfCancelled();

    OutputFile partial(job.outputPath);
    if (!ImageEncoder::writePng(erased, partial.temporaryPath()))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    job.cancel.throwIfCancelled();
    partial.commit();
    return job.outputPath;
}
