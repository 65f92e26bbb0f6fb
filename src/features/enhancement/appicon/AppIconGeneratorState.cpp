/*
 * Holds what the app icon screen shows and runs its generation in the background. A picture
 * arrives through loadImage, directly or from drop; generateIcons copies it with the options and
 * hooks into a background call, whose completion hands the package to the history and stores the
 * path or the error. Changes end in stateChanged, so a listener can read everything again from the
 * getters.
 */
#include "features/enhancement/appicon/AppIconGeneratorState.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/files/FileOperations.h"
#include "platform/image/ImageFormats.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// A run that wrote no package, told with the system's words when there are some.
ProcessingError generationFailed(const QString &reason)
{
    return ProcessingError::localized(QStringLiteral("app-icon.generate-failed.format"), {reason});
}

} // namespace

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
        // The content, not the suffix, decides the format, so a PNG named photo.jpg still loads.
        reader.setDecideFormatFromContent(true);
        if (!reader.read(&image) || image.isNull())
            throw PickedImageLoader::notAPicture(path);
    } catch (const ProcessingError &refusal) {
        // Only the error changes here; the earlier picture and its result stay in place.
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
    // Equal options return early, so the result stays and no signal is sent.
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
    // One run at a time: the flag is set before the call starts and cleared in its completion.
    if (m_sourceImage.isNull() || m_isProcessing)
        return;
    m_isProcessing = true;
    m_error.reset();
    emit stateChanged();
    // This object may be destroyed during a run, and the QPointer then becomes null. The history
    // is captured as a plain pointer and must outlive the call.
    const QPointer<AppIconGeneratorState> self(this);
    ProcessingHistoryStore *history = &m_history;
    BackgroundCall::Options callOptions;
    callOptions.quitPrompt = BackgroundCall::QuitPrompt::waits;
    // The work lambda takes copies, so a picture or option changed during the run does not reach
    // it. QImage shares its pixels until one side writes, which keeps the copy cheap.
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [image = m_sourceImage, options = m_options, hooks = m_hooks] {
            // Whatever the service throws leaves here as a ProcessingError, the error type the
            // call is started with.
            try {
                AppIconGeneratorService service(hooks.packageRoot);
                service.afterFolderCreated = hooks.afterFolderCreated;
                return service.generateIconPackage(image, options);
            } catch (const AppIconGenerationError &error) {
                throw generationFailed(error.description());
            } catch (...) {
                throw ProcessingError::from(std::current_exception(), generationFailed(QString()));
            }
        },
        [self, history](const ProcessingOutcome<QString> &outcome) {
            // Done before the check on self, so a package finished after the screen closed is
            // still offered to the history.
            if (outcome.hasValue())
                // A package the history refuses is shown all the same.
                RunCompletion::complete(history, {outcome.value()}, toolID, RefusedRecordPolicy::keepSilently);
            if (!self)
                return;
            // An outcome with neither value nor error gets the general failure.
            if (!outcome.hasValue())
                self->m_error = outcome.isError() ? outcome.error() : generationFailed(QString());
            else
                self->m_generatedURL = outcome.value();
            // Cleared before the signals, so a listener already sees the run as over and may start
            // another.
            self->m_isProcessing = false;
            emit self->stateChanged();
            emit self->generationFinished();
        },
        callOptions);
}

#include "moc_AppIconGeneratorState.cpp"
