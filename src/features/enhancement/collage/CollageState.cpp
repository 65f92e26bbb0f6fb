#include "features/enhancement/collage/CollageState.h"

#include <QDateTime>
#include <QFile>

#include "core/services/files/FileExportService.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"

namespace {

struct Loaded
{
    QStringList paths;
    std::vector<QImage> previews;
    std::optional<ProcessingError> refused;
};

} // namespace

CollageState::CollageState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

CollageState::~CollageState() = default;

void CollageState::load(const QStringList &paths)
{
    ++m_pendingInputLoads;
    m_error.reset();
    m_importFeedback.reset();
    Q_EMIT changed();
    const QString folder = paths.isEmpty() ? QString() : m_copies.ensure();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, folder] {
            Loaded loaded;
            // Only a photo that decodes is kept; the others are named.
            loaded.refused = PickedImageLoader::takeEach(paths, [&](const QString &path) {
                PickedImageLoader::Staged staged
                    = PickedImageLoader::stage(path, folder, QStringLiteral("collage-input"), previewSide);
                loaded.paths << staged.copy;
                loaded.previews.push_back(std::move(staged.image));
            });
            return loaded;
        },
        [this, requested = int(paths.size())](const ProcessingOutcome<Loaded> &outcome) {
            const Loaded loaded = outcome.valueOr(Loaded {});
            const MediaImportFeedback feedback {requested, int(loaded.paths.size())};
            if (feedback.message())
                m_importFeedback = feedback;
            m_error = loaded.refused;
            m_inputPaths = loaded.paths;
            m_previews = loaded.previews;
            m_resultPath.reset();
            updateLivePreview();
            --m_pendingInputLoads;
            Q_EMIT changed();
        });
}

void CollageState::updateLivePreview()
{
    if (m_previews.empty())
        return;
    const int generation = ++m_previewGeneration;
    // Drawing needs no export folder: none is made for a preview.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [previews = m_previews, settings = m_settings] { return CollageService::renderImage(previews, settings); },
        [this, generation](const ProcessingOutcome<QImage> &image) {
            if (generation != m_previewGeneration)
                return;
            m_liveImage = image.valueOr(QImage());
            m_shownGeneration = generation;
            Q_EMIT changed();
        });
}

void CollageState::render()
{
    if (m_inputPaths.isEmpty() || m_isProcessing)
        return;
    m_isProcessing = true;
    Q_EMIT changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths = m_inputPaths, settings = m_settings] {
            return CollageService(FileExportService::live()).render(paths, settings);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            if (outcome.hasValue()) {
                // A result the history refuses is shown all the same.
                RunCompletion::complete(
                    m_history, {outcome.value()}, QString::fromLatin1(toolID), RefusedRecordPolicy::keepSilently);
                m_resultPath = outcome.value();
            } else {
                m_error = processingFailure(outcome);
            }
            m_isProcessing = false;
            Q_EMIT changed();
        });
}

void CollageState::settingsChanged()
{
    m_resultPath.reset();
    updateLivePreview();
    Q_EMIT changed();
}

void CollageState::setTemplate(CollageTemplate collageTemplate)
{
    if (collageTemplate == m_settings.collageTemplate)
        return;
    m_settings.collageTemplate = collageTemplate;
    settingsChanged();
}

void CollageState::setSpacing(double spacing)
{
    if (spacing == m_settings.spacing)
        return;
    m_settings.spacing = spacing;
    settingsChanged();
}

void CollageState::setCornerRadius(double radius)
{
    if (radius == m_settings.cornerRadius)
        return;
    m_settings.cornerRadius = radius;
    settingsChanged();
}

void CollageState::moveLeft(int index)
{
    if (index <= 0 || index >= m_inputPaths.size())
        return;
    std::swap(m_previews[size_t(index)], m_previews[size_t(index - 1)]);
    m_inputPaths.swapItemsAt(index, index - 1);
    updateLivePreview();
    Q_EMIT changed();
}

void CollageState::moveRight(int index)
{
    if (index < 0 || index + 1 >= m_inputPaths.size())
        return;
    std::swap(m_previews[size_t(index)], m_previews[size_t(index + 1)]);
    m_inputPaths.swapItemsAt(index, index + 1);
    updateLivePreview();
    Q_EMIT changed();
}

void CollageState::dismissError()
{
    m_error.reset();
    Q_EMIT changed();
}

#include "moc_CollageState.cpp"
