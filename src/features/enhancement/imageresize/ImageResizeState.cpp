/*
 * Turns edits of one photo's crop geometry into signals for a screen, and runs the export off the
 * GUI thread. Loading copies the picked file and decodes a preview from the copy before any field
 * of the current photo is replaced. Edits go to the shared geometry, drop a result they make
 * outdated and end with `changed`. A run takes copies of its inputs and a fresh id in
 * `m_generation`, which its completion must still match to be shown. Signals are emitted after the
 * fields they announce are set, since slots read them back at once.
 */
#include "features/enhancement/imageresize/ImageResizeState.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/enhancement/imageresize/ImageResizeService.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// True only when the whole of `bytes` was accepted; the caller treats false as a failure to write.
bool writeResizeInputCopy(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // NewOnly makes open fail when the path already exists, so an existing file is never
    // overwritten. The caller's fresh UUID in the name keeps that from happening in normal use.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A failed write returns -1 and a partial one a smaller count, so both compare unequal.
    return file.write(bytes) == bytes.size();
}

} // namespace

ImageResizeState::ImageResizeState(ProcessingHistoryStore &history, ExporterFactory exporter, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_exporter(std::move(exporter))
{
    m_geometry.keepsAspectRatio = false;
    m_geometry.width = m_geometry.height = QStringLiteral("1000");
}

ImageResizeState::~ImageResizeState() = default;

std::optional<QSizeF> ImageResizeState::readOriginalPixelSize(const QString &path)
{
    ImageFormats::ensureRegistered();
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    // The rotate-90 bit is set in all four transformations that include a quarter turn, mirrored
    // ones too. With auto-transform off, `size` is as stored: 4000 × 3000 with such a turn becomes
    // 3000 × 4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return QSizeF(size);
}

// Each failure returns before the first member of the current photo is written, so the old photo,
// geometry and result survive it.
bool ImageResizeState::load(const QString &path)
{
    QFile source(path);
    QByteArray bytes;
    if (source.open(QIODevice::ReadOnly))
        bytes = source.readAll();
    const QString folder = m_temporary.ensure();
    const QString copy = folder.isEmpty()
        ? QString()
        : QDir(folder).filePath(QStringLiteral("resize-input-%1.jpg").arg(ScratchSpace::newUUIDString()));
    // Empty bytes stand for a source that could not be opened as well as for a file with no
    // content.
    if (bytes.isEmpty()) {
        m_errors.raise(ProcessingError(ProcessingError::Kind::mediaNotAvailable));
        return false;
    }
    if (copy.isEmpty() || !writeResizeInputCopy(copy, bytes)) {
        m_errors.raise(ProcessingError(ProcessingError::Kind::unableToWrite));
        return false;
    }
    // Decoding is the test that the bytes are an image; the `.jpg` in the copy's name is given
    // whatever the source was.
    const std::optional<QImage> preview = SharedImageProcessingContext::downsampledImage(copy, previewLongestSide);
    if (!preview || preview->isNull()) {
        QFile::remove(copy);
        m_errors.raise(ProcessingError(ProcessingError::Kind::mediaNotAvailable));
        return false;
    }
    // The previous copy goes only now, when the new one has proved readable.
    if (m_inputPath)
        QFile::remove(*m_inputPath);
    m_inputPath = copy;
    m_originalPixelSize = readOriginalPixelSize(copy);
    m_preview = *preview;
    m_geometry.previewSize = m_geometry.displayedSize = QSizeF(m_preview.size());
    m_geometry.sourceSize = QSizeF(m_preview.size());
    // The fields start from the preview's size, not the file's: a photo previewed at 2048 × 1024
    // offers 2048 and 1024 even when the original is larger.
    m_geometry.width = QString::number(m_preview.width());
    m_geometry.height = QString::number(m_preview.height());
    m_geometry.rotationTurns = 0;
    m_geometry.resetZoom();
    m_geometry.keepsAspectRatio = false;
    m_geometry.applyTargetAspectRatio(m_preview.width(), m_preview.height());
    clearResult();
    // The order matters to the view: `pictureChanged` builds the editor's widgets again, then
    // `changed` fills and enables them.
    emit pictureChanged();
    emit changed();
    return true;
}

void ImageResizeState::prepareUITestingImage(const QStringList &arguments)
{
    // The preview doubles as the mark that a photo is present, so repeated calls, one for each
    // show of the screen, do nothing after the first success.
    if (!arguments.contains(uiTestingArgument) || !m_preview.isNull())
        return;
    const QString folder = m_temporary.ensure();
    if (folder.isEmpty())
        return;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(88, 86, 214));
    const QString path = QDir(folder).filePath(QStringLiteral("image-resize-ui-test.jpg"));
    if (!image.save(path, "JPEG", 100))
        return;
    m_inputPath = path;
    m_preview = image;
    m_geometry.previewSize = m_geometry.displayedSize = QSizeF(800, 600);
    m_geometry.sourceSize = QSizeF(800, 600);
    m_originalPixelSize = QSizeF(800, 600);
    m_geometry.width = QStringLiteral("800");
    m_geometry.height = QStringLiteral("600");
    emit pictureChanged();
    emit changed();
}

void ImageResizeState::refit()
{
    m_geometry.refit();
    emit changed();
}

void ImageResizeState::rotateClockwise()
{
    m_geometry.rotateClockwise();
    emit rotationChanged();
    clearResult();
    emit changed();
}

void ImageResizeState::resetRotation()
{
    m_geometry.resetRotation();
    emit rotationChanged();
    clearResult();
    emit changed();
}

void ImageResizeState::applySocialPreset(SocialCropPreset preset)
{
    m_geometry.applySocialPreset(preset);
    clearResult();
    emit changed();
}

void ImageResizeState::setKeepsAspectRatio(bool keeps)
{
    m_geometry.keepsAspectRatio = keeps;
    emit changed();
}

void ImageResizeState::setWidthText(const QString &text)
{
    sizeTextEdited(true, text);
}

void ImageResizeState::setHeightText(const QString &text)
{
    sizeTextEdited(false, text);
}

// The text is stored as typed, even when it is no number; `runBlockReason` judges it later. The
// geometry's handler may then answer in the other field or the box.
void ImageResizeState::sizeTextEdited(bool widthField, const QString &text)
{
    if (widthField) {
        m_geometry.width = text;
        m_geometry.widthFieldChanged();
    } else {
        m_geometry.height = text;
        m_geometry.heightFieldChanged();
    }
    finishGuardedUpdate();
    clearResult();
    emit changed();
}

void ImageResizeState::zoomOut()
{
    m_geometry.zoomOut();
    geometryEdited(false);
}

void ImageResizeState::zoomIn()
{
    m_geometry.zoomIn();
    geometryEdited(false);
}

void ImageResizeState::resetZoom()
{
    m_geometry.resetZoom();
    geometryEdited(false);
}

void ImageResizeState::fillWholePicture()
{
    m_geometry.fillWholePicture();
    geometryEdited(true);
}

void ImageResizeState::geometryEdited(bool fieldsWritten)
{
    if (fieldsWritten)
        finishGuardedUpdate();
    clearResult();
    emit changed();
}

void ImageResizeState::commitFullScreenEdit(const std::function<void(CropGeometry &)> &writeBack)
{
    // These five values are the ones `startResize` takes from the geometry, so the comparison
    // below keeps a result that still matches them.
    const int turns = m_geometry.rotationTurns;
    const QString width = m_geometry.width;
    const QString height = m_geometry.height;
    const QPointF origin = m_geometry.cropNormalizedOrigin;
    const QSizeF size = m_geometry.cropNormalizedSize;
    // The size fields must not answer the written texts by refitting the framed box.
    m_geometry.isUpdatingDimensionsFromCrop = true;
    writeBack(m_geometry);
    finishGuardedUpdate();
    if (turns != m_geometry.rotationTurns)
        emit rotationChanged();
    if (turns != m_geometry.rotationTurns || width != m_geometry.width || height != m_geometry.height
        || origin != m_geometry.cropNormalizedOrigin || size != m_geometry.cropNormalizedSize)
        clearResult();
    emit changed();
}

void ImageResizeState::finishGuardedUpdate()
{
    // A zero timer fires once control is back in the event loop, so the flag stays up through
    // handlers running synchronously now. With `this` as context, nothing fires after the state is
    // destroyed.
    QTimer::singleShot(0, this, [this] { m_geometry.isUpdatingDimensionsFromCrop = false; });
}

QString ImageResizeState::runBlockReason() const
{
    if (!CropGeometry::parseWholeNumber(m_geometry.width) || !CropGeometry::parseWholeNumber(m_geometry.height))
        return AppLocalization::string("image-resize.sizes-not-whole");
    return {};
}

void ImageResizeState::startResize()
{
    if (!m_inputPath || !runBlockReason().isEmpty())
        return;
    // Dereferencing is sound because `runBlockReason` has just parsed the same two texts.
    const qint64 width = *CropGeometry::parseWholeNumber(m_geometry.width);
    const qint64 height = *CropGeometry::parseWholeNumber(m_geometry.height);
    const QRectF box(m_geometry.cropNormalizedOrigin, m_geometry.cropNormalizedSize);
    const QUuid generation = QUuid::createUuid();
    m_generation = generation;
    m_isProcessing = true;
    emit changed();

    // The run answers to the history, so an export the screen asked for is recorded even when the
    // screen has gone by the time it is written.
    ProcessingHistoryStore *history = &m_history;
    // The work runs on another thread, so it captures copies and never reads the state. The
    // history is the context object, not `this`, which lets the completion arrive without the
    // state.
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [exporter = m_exporter, input = *m_inputPath, width, height, box, turns = m_geometry.rotationTurns] {
            return ImageResizeService(exporter()).resize(input, width, height, box, turns);
        },
        [self = QPointer<ImageResizeState>(this), history, generation](const ProcessingOutcome<QString> &outcome) {
            if (self) {
                self->finishRun(generation, outcome);
                return;
            }
            if (!outcome.hasValue())
                return;
            RunCompletion::complete(history, {outcome.value()}, toolID, RefusedRecordPolicy::keepSilently);
        });
}

void ImageResizeState::finishRun(const QUuid &generation, const ProcessingOutcome<QString> &outcome)
{
    const QString outputPath = outcome.valueOr(QString());
    // With runs A then B started, `m_generation` holds B's id. A's completion lands here and
    // leaves `m_isProcessing` true, because B is still to report.
    if (generation != m_generation) {
        // A later run took over: this one leaves nothing behind.
        if (!outputPath.isEmpty())
            QFile::remove(outputPath);
        return;
    }
    m_isProcessing = false;
    if (!outcome.hasValue()) {
        // The screen leaves its busy look before the error is raised.
        emit changed();
        m_errors.raise(*processingFailure(outcome));
        return;
    }
    // A result the history refuses is shown all the same.
    RunCompletion::complete(m_history, {outputPath}, toolID, RefusedRecordPolicy::keepSilently);
    // An earlier result is announced as gone before the new path is set, so listeners drop the old
    // one first.
    clearResult();
    m_resultPath = outputPath;
    emit resultChanged();
    emit changed();
}

// Forgets the path without deleting the file, which the history may have recorded. Without a
// result no signal is sent.
void ImageResizeState::clearResult()
{
    if (!m_resultPath)
        return;
    m_resultPath.reset();
    emit resultChanged();
}

#include "moc_ImageResizeState.cpp"
