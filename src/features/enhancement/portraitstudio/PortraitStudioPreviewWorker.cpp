/*
 * Supplies the controller with its engine functions and the two runners that carry them off the
 * calling thread. Analysis decodes the photo at the engine's reference edge; a preview decodes it
 * again at the wanted size and applies the analysis and the edits to it, which works because the
 * engine rescales from the reference size. Failures leave these functions as exceptions. The one
 * shared state is the private pool.
 */
#include "features/enhancement/portraitstudio/PortraitStudioPreviewWorker.h"

#include <QColorSpace>
#include <QImageReader>
#include <QThreadPool>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"

namespace PortraitStudioPreviewWorker {

namespace {

QThreadPool &workerPool()
{
    // Made on first use and kept for the life of the process; its single thread is what puts
    // previews and exports in a queue.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

PortraitStudioController::Dispatch dispatchOn(QThreadPool *pool)
{
    // The call gets a fresh token that nothing here cancels, so a job stops early only through a
    // token it carries itself.
    return [pool](QObject *context, std::function<void()> job, std::function<void()> done) {
        BackgroundCall::Options options;
        options.pool = pool;
        // The job reports its own failures; `done` follows however it ends.
        BackgroundCall::start<ProcessingError>(
            context, CancellationToken(), std::move(job),
            [done = std::move(done)](const ProcessingOutcome<std::monostate> &) { done(); }, options);
    };
}

} // namespace

PortraitStudioController::Previews render(const QString &path, const PortraitStudioAnalysis &analysis,
    const PortraitEditDocument &document, std::optional<int> maxDimension, const CancellationToken &token)
{
    token.throwIfCancelled();
    QSize size;
    {
        // The scope closes the reader before the file is opened again for decoding.
        QImageReader reader(path);
        size = reader.size();
    }
    if (!size.isValid() || size.isEmpty())
        throw ProcessingError::unreadableFile(path);
    const int full = PortraitStudioController::fullSizeBound(size);
    // A limit can only shrink the picture: with a full bound of 4000, 1600 gives 1600 and 6000
    // gives 4000.
    const int target = maxDimension ? std::min(*maxDimension, full) : full;
    std::optional<QImage> photo = SharedImageProcessingContext::downsampledImage(path, target);
    if (!photo || photo->isNull())
        throw ProcessingError::unreadableFile(path);
    if (photo->colorSpace().isValid() && photo->colorSpace() != QColorSpace(QColorSpace::SRgb))
        photo->convertToColorSpace(QColorSpace::SRgb);
    const ImageRecipe rendered = PortraitStudioEngine::render(ImageRecipe::image(*photo), analysis, document);
    QImage edited = PortraitStudioEngine::rasterize(rendered);
    // Checked again after the costly drawing, so a preview cancelled meanwhile is thrown away
    // instead of returned.
    token.throwIfCancelled();
    return {*photo, edited};
}

PortraitStudioController::Engine engine()
{
    PortraitStudioController::Engine made;
    made.analyze = [](const QString &path) {
        const std::optional<QImage> photo
            = SharedImageProcessingContext::downsampledImage(path, PortraitStudioEngine::referenceEdge);
        if (!photo || photo->isNull())
            throw ProcessingError::unreadableFile(path);
        return PortraitStudioEngine::analyze(*photo);
    };
    made.render = &render;
    made.exportPhoto = [](const QString &path, const PortraitStudioAnalysis &analysis,
                           const PortraitEditDocument &document, const CancellationToken &token) {
        return PortraitStudioEngine::exportPortrait(path, analysis, document, FileExportService::live(), token);
    };
    return made;
}

PortraitStudioController::Runners runners()
{
    return {dispatchOn(nullptr), dispatchOn(&workerPool())};
}

} // namespace PortraitStudioPreviewWorker
