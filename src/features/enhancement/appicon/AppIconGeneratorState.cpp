#include "features/enhancement/appicon/AppIconGeneratorState.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "core/localization/AppLocalization.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/files/FileOperations.h"
#include "platform/image/ImageFormats.h"
#include "platform/threading/BackgroundCall.h"

AppIconGeneratorState::AppIconGeneratorState(ProcessingHistoryStore &history, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_hooks(std::move(hooks))
{ }

void AppIconGeneratorState::loadImage(const QString &path)
{
    QImage image;
    try {
        // Size and header first: a file past the limits is never read.
        PickedImageLoader::check(path);
        ImageFormats::ensureRegistered();
        // The picture as stored: the first image, no orientation.
        QImageReader reader(path);
        reader.setAutoTransform(false);
        reader.setDecideFormatFromContent(true);
        if (!reader.read(&image) || image.isNull())
            throw PickedImageLoader::notAPicture(path);
    } catch (const ProcessingError &refusal) {
        m_error = refusal;
        emit stateChanged();
        return;
    }
    m_sourceImage = image;
    m_sourceURL = path;
    m_imageName = QFileInfo(path).fileName();
    m_imageWidth = image.width();
    m_imageHeight = image.height();
    m_error.reset();
    m_generatedURL.reset();
    emit stateChanged();
}

void AppIconGeneratorState::setOptions(const IconGenerationOptions &options)
{
    if (options == m_options)
        return;
    m_options = options;
    m_generatedURL.reset();
    emit stateChanged();
}

void AppIconGeneratorState::setDropTargeted(bool targeted)
{
    if (targeted == m_isDropTargeted)
        return;
    m_isDropTargeted = targeted;
    emit stateChanged();
}

void AppIconGeneratorState::setError(const ProcessingError &error)
{
    m_error = error;
    emit stateChanged();
}

bool AppIconGeneratorState::drop(const QMimeData &data)
{
    if (!data.hasUrls() && !data.hasImage())
        return false;
    const QList<QUrl> urls = data.urls();
    // Only a local file is read; a remote address or bare image data changes nothing.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        loadImage(urls.first().toLocalFile());
    return true;
}

void AppIconGeneratorState::generateIcons()
{
    if (m_sourceImage.isNull() || m_isProcessing)
        return;
    m_isProcessing = true;
    m_error.reset();
    emit stateChanged();
    const QPointer<AppIconGeneratorState> self(this);
    ProcessingHistoryStore *history = &m_history;
    BackgroundCall::Options callOptions;
    callOptions.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [image = m_sourceImage, options = m_options, hooks = m_hooks] {
            try {
                AppIconGeneratorService service(hooks.packageRoot);
                service.afterFolderCreated = hooks.afterFolderCreated;
                return service.generateIconPackage(image, options);
            } catch (const AppIconGenerationError &error) {
                throw ProcessingError::invalidOperation(error.description());
            } catch (...) {
                throw ProcessingError::invalidOperation(QString());
            }
        },
        [self, history](const ProcessingOutcome<QString> &outcome) {
            std::optional<QString> error;
            if (outcome.hasValue())
                // A package the history refuses is shown all the same.
                RunCompletion::complete(history, {outcome.value()}, toolID, RefusedRecordPolicy::keepSilently);
            else
                error = outcome.isError() ? outcome.error().errorDescription() : QString();
            if (!self)
                return;
            if (error)
                self->m_error = ProcessingError::invalidOperation(
                    AppLocalization::format(QStringLiteral("app-icon.generate-failed.format"), {*error}));
            else
                self->m_generatedURL = outcome.value();
            self->m_isProcessing = false;
            emit self->stateChanged();
            emit self->generationFinished();
        },
        callOptions);
}

#include "moc_AppIconGeneratorState.cpp"
