/*
 * Runs erases in the background, one after another. A job gets its model from the cache or loads
 * it, renders, writes a temporary PNG and commits it, checking for cancellation between these
 * steps. Releasing the model is a job on the same pool, so the cache needs no lock.
 */
#include "features/enhancement/smarterase/SmartEraseRenderWorker.h"

#include <QDir>
#include <QFileInfo>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/smarterase/CoreMLInpaintingAdapter.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/ml/InpaintingModel.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Runs `work` on the pool; its result or its error, as the erase's own, reaches the future.
template <typename Work> auto runOn(QThreadPool &pool, Work work)
{
    // Known errors pass through unchanged, a model error becomes modelUnavailable, and anything
    // else is wrapped as a ProcessingError, so callers have three types to handle.
    return BackgroundCall::futureOf(
        [work = std::move(work)]() mutable {
            try {
                return work();
            } catch (const SmartEraseError &) {
                throw;
            } catch (const ProcessingError &) {
                throw;
            } catch (const CancellationError &) {
                throw;
            } catch (const InpaintingModelError &) {
                throw SmartEraseError::modelUnavailable();
            } catch (...) {
                throw ProcessingError::from(std::current_exception());
            }
        },
        &pool);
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
    // More than one thread would let jobs change the cached model and its path at the same time.
    m_pool.setMaxThreadCount(1);
}

SmartEraseRenderWorker::~SmartEraseRenderWorker() = default;

QFuture<QString> SmartEraseRenderWorker::erase(Job job)
{
    return runOn(m_pool, [this, job = std::move(job)] { return run(job); });
}

QFuture<void> SmartEraseRenderWorker::releaseCachedModel()
{
    return runOn(m_pool, [this] {
        m_cachedModel.reset();
        m_cachedModelPath.clear();
    });
}

QString SmartEraseRenderWorker::run(const Job &job)
{
    job.cancel.throwIfCancelled();
    if (!m_cachedModel || m_cachedModelPath != job.modelPath) {
        // Loaded into a local first: if loading throws, the cached model, its path and the count
        // stay as they were.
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
    // The last chance to cancel. Leaving here skips commit(), so the result isn't renamed to the
    // output path.
    job.cancel.throwIfCancelled();
    partial.commit();
    return job.outputPath;
}
