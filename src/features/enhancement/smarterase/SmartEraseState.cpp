/*
 * Holds the screen's data on the GUI thread and sends decoding, erasing and saving to background
 * calls, whose completion handlers write the results back. A photo enters through setPhoto, which
 * clears the mask and result; beginProcessing erases from copies of path and mask, and finishRun
 * records the outcome before showing it. Flags and the load counter change before the signals that
 * announce them, so a listener reading isBusy sees the new state. Tasks capture values instead of
 * reading members, which keeps the members on one thread.
 */
#include "features/enhancement/smarterase/SmartEraseState.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "features/enhancement/smarterase/SmartEraseService.h"
#include "platform/image/ImageFormats.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// 512 shifted left by 20 is 536870912 bytes, or 512 MiB; a file of exactly that size is still
// accepted.
constexpr qint64 smartEraseLargestPhoto = qint64(512) << 20;

} // namespace

QString SmartEraseState::rawValue(Comparison comparison)
{
    return comparison == Comparison::original ? QStringLiteral("原图") : QStringLiteral("消除后");
}

// Only a reference to the history is kept, so the store must outlive this state.
SmartEraseState::SmartEraseState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

SmartEraseState::~SmartEraseState()
{
    // A run still going is cancelled: its file, if written, is removed unrecorded.
    m_cancel.cancel();
}

// The returned future is dropped, so leaving the screen does not wait for the release.
void SmartEraseState::leave()
{
    SmartEraseService::releaseCachedModel();
}

// Loads are counted rather than flagged because several can overlap; the state stays busy until
// the last one ends.
bool SmartEraseState::isBusy() const
{
    return m_pendingInputLoads > 0 || m_isProcessing || m_isExporting;
}

bool SmartEraseState::startAllowed() const
{
    return !m_isProcessing && !m_mask.strokes.isEmpty();
}

// Also true while there is no photo, since there is no original to show then.
bool SmartEraseState::showsResult() const
{
    return (m_comparison == Comparison::result && !m_showsOriginal) || m_inputImage.isNull();
}

// Runs on a background thread and touches no members. The preview is decoded from the same bytes
// that are written, so both match even if the source file changes meanwhile. Decoding comes before
// writing, so an unreadable photo leaves no copy behind.
SmartEraseState::LoadedPhoto SmartEraseState::copyPickedPhoto(const QString &source, const QString &folder)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.size() > smartEraseLargestPhoto)
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    ImageFormats::ensureRegistered();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The reader reports the size before rotation. The tested bit is set for every quarter turn,
    // mirrored or not, so a stored 4000 x 3000 photo becomes 3000 x 4000 here, scales to 1536 x
    // 2048 and is handed to the reader as 2048 x 1536.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    // Smaller photos are not enlarged, and one whose size the reader cannot tell in advance is
    // decoded in full.
    if (size.isValid() && std::max(size.width(), size.height()) > displayLongestSide) {
        QSize scaled = size.scaled(displayLongestSide, displayLongestSide, Qt::KeepAspectRatio);
        // The reader scales before it turns the image upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    if (folder.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString path
        = QDir(folder).filePath(QStringLiteral("smart-erase-input-%1.jpg").arg(ScratchSpace::newUUIDString()));
    if (!ScratchSpace::writePrivateFile(path, bytes))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    return {path, image};
}

void SmartEraseState::load(const QString &path)
{
    // The folder is made here, on the GUI thread, so the task needs only its path. An empty path
    // ends as unableToWrite in copyPickedPhoto.
    const QString folder = m_temporary.ensure();
    ++m_pendingInputLoads;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path, folder] {
            try {
                return copyPickedPhoto(path, folder);
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
            }
        },
        [this](const ProcessingOutcome<LoadedPhoto> &loaded) {
            // Lowered on success and failure alike; otherwise isBusy would stay true for good.
            --m_pendingInputLoads;
            if (loaded.hasValue()) {
                setPhoto(loaded.value().path, loaded.value().image);
            } else {
                m_errors.raise(
                    loaded.isError() ? loaded.error() : ProcessingError(ProcessingError::Kind::mediaNotAvailable));
            }
            emit changed();
            emit inputLoaded();
        });
}

// Strokes and result belong to the old photo, so they go with it. Clearing the result path also
// makes readResultImage drop a read still under way. Only photoChanged is emitted here; the
// callers emit changed once their own updates are done.
void SmartEraseState::setPhoto(const QString &path, const QImage &image)
{
    m_inputPath = path;
    m_inputImage = image;
    m_mask = SmartEraseMask();
    m_resultPath.reset();
    m_resultImage = QImage();
    m_comparison = Comparison::original;
    emit photoChanged();
}

void SmartEraseState::setMask(const SmartEraseMask &mask)
{
    m_mask = mask;
    emit changed();
}

void SmartEraseState::beginProcessing()
{
    if (!m_inputPath || m_mask.strokes.isEmpty() || m_isProcessing)
        return;
    // Set before anything can fail, so a second call returns early, and each way out goes through
    // finishRun, which clears it.
    m_isProcessing = true;
    emit changed();
    std::optional<FileExportService> exporter;
    try {
        exporter = FileExportService::live();
    } catch (const ProcessingError &error) {
        finishRun(std::nullopt, error);
        return;
    }
    // Each run gets a fresh token, kept as a member so that the destructor can cancel the run.
    m_cancel = CancellationToken();
    const CancellationToken cancel = m_cancel;
    // Turns null when the state is destroyed, which lets the completion handler tell whether
    // anyone still wants the result.
    const QPointer<SmartEraseState> state(this);
    const SmartEraseService service(*exporter);
    const QString input = *m_inputPath;
    // A copy, so strokes painted during the run do not affect it.
    const SmartEraseMask mask = m_mask;
    // The result comes back to the application object, so a run outliving the state can still
    // remove its file.
    BackgroundCall::start<ProcessingError>(
        QCoreApplication::instance(), cancel,
        [service, input, mask, cancel] {
            try {
                return service.renderSynchronously(input, mask, cancel);
            } catch (const SmartEraseError &failure) {
                // This background call reports failures as ProcessingError, so the feature's own
                // error is translated first.
                throw failure.toProcessingError();
            }
        },
        [state, cancel](const ProcessingOutcome<QString> &rendered) {
            // Empty when the run gave no path, so there is no file to remove.
            QString written = rendered.valueOr(QString());
            if (!written.isEmpty() && (!state || cancel.isCancelled())) {
                QFile::remove(written);
                written.clear();
            }
            // With neither a path nor an error, finishRun just ends the busy state and signals.
            if (state)
                state->finishRun(written.isEmpty() ? std::nullopt : std::optional<QString>(written),
                    rendered.isError() ? std::optional(rendered.error()) : std::nullopt);
        });
}

// Ends a run, whether it succeeded, failed or never started for lack of an exporter.
// processingFinished comes last, after the result or error is in place.
void SmartEraseState::finishRun(const std::optional<QString> &result, const std::optional<ProcessingError> &error)
{
    m_isProcessing = false;
    if (result) {
        // The result is shown only if its completion was kept. Otherwise the error is raised and
        // an earlier result stays on display.
        if (const auto completion
            = RunCompletion::complete(m_history, {*result}, toolID, RefusedRecordPolicy::keepUnshownAndSay);
            completion.kept) {
            m_resultPath = result;
            // Cleared so that the previous picture is not shown under the new path while the file
            // is being read.
            m_resultImage = QImage();
            m_comparison = Comparison::result;
            readResultImage();
            emit resultChanged();
        } else {
            m_errors.raise(*completion.error);
        }
    } else if (error) {
        m_errors.raise(*error);
    }
    emit changed();
    emit processingFinished();
}

// Needs m_resultPath to be set, as it is dereferenced without a check.
void SmartEraseState::readResultImage()
{
    // Read from its file off the GUI thread, reduced for display.
    const QString resultPath = *m_resultPath;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [resultPath] {
            ImageFormats::ensureRegistered();
            QImageReader reader(resultPath);
            const QSize size = reader.size();
            // A result of 8000 x 6000 is read at 2048 x 1536. No rotation is handled here, unlike
            // in copyPickedPhoto.
            if (size.isValid() && std::max(size.width(), size.height()) > displayLongestSide)
                reader.setScaledSize(size.scaled(displayLongestSide, displayLongestSide, Qt::KeepAspectRatio));
            return reader.read();
        },
        [this, resultPath](const ProcessingOutcome<QImage> &read) {
            // A new photo or run may have replaced the result during the read; a late picture is
            // then dropped.
            if (m_resultPath == resultPath) {
                m_resultImage = read.valueOr(QImage());
                emit comparisonChanged();
            }
        });
}

// Makes the result file itself the next input, without copying it to the private folder, and
// decodes it at full size. setPhoto then clears the mask and result, ready for another round.
void SmartEraseState::continueFromResult()
{
    if (!m_resultPath || m_isProcessing)
        return;
    const QString path = *m_resultPath;
    ++m_pendingInputLoads;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            ImageFormats::ensureRegistered();
            return QImage(path);
        },
        [this, path](const ProcessingOutcome<QImage> &loaded) {
            const QImage image = loaded.valueOr(QImage());
            --m_pendingInputLoads;
            // An unreadable result leaves the current photo, mask and result as they are.
            if (!image.isNull())
                setPhoto(path, image);
            emit changed();
            emit inputLoaded();
        });
}

// The task returns its failure as a value: an empty optional means saved, a filled one carries the
// error to raise.
void SmartEraseState::exportResult()
{
    if (!m_resultPath || m_isExporting)
        return;
    m_isExporting = true;
    emit changed();
    const QString path = *m_resultPath;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path]() -> std::optional<ProcessingError> {
            if (!PhotoLibrary::isReadableImage(path))
                return ProcessingError::unreadableFile(path);
            try {
                PhotoLibrary::importCopy(path);
            } catch (...) {
                return ProcessingError::localized(QStringLiteral("smart-erase.export-failed"));
            }
            return std::nullopt;
        },
        [this](const ProcessingOutcome<std::optional<ProcessingError>> &exported) {
            const std::optional<ProcessingError> error = exported.valueOr(std::nullopt);
            m_isExporting = false;
            emit changed();
            // The handler's parameter has the same name as the signal, so the signal has to be
            // reached through `this`.
            if (!error)
                emit this->exported();
            else
                m_errors.raise(*error);
            emit exportFinished();
        });
}

// Does nothing without the testing argument or once a photo is loaded. The picture is encoded and
// written to a real file because a run takes its input from a path.
void SmartEraseState::prepareUITestingPhoto(const QStringList &arguments)
{
    if (!arguments.contains(uiTestingArgument) || !m_inputImage.isNull())
        return;
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor::fromRgbF(0.19F, 0.69F, 0.78F));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 100))
        return;
    const QString folder = m_temporary.ensure();
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("smart-erase-ui-test.jpg"));
    QFile::remove(path);
    if (!ScratchSpace::writePrivateFile(path, jpeg))
        return;
    // Has to come before the dot is added, since setPhoto empties the mask.
    setPhoto(path, image);
    SmartEraseStroke dot;
    // One point is enough for a stroke: on this 120 x 80 picture it becomes a circle about 7.2
    // pixels wide around (60, 40).
    dot.points = {{0.5, 0.5}};
    dot.width = initialBrushWidth;
    m_mask.strokes.append(dot);
    m_mask.undoneStrokes.clear();
    emit changed();
}

void SmartEraseState::setComparison(Comparison comparison)
{
    m_comparison = comparison;
    emit comparisonChanged();
}

// Repeated calls with the same value emit nothing, so a held control does not cause needless
// redraws.
void SmartEraseState::setShowsOriginal(bool shows)
{
    if (shows == m_showsOriginal)
        return;
    m_showsOriginal = shows;
    emit comparisonChanged();
}

#include "moc_SmartEraseState.cpp"
