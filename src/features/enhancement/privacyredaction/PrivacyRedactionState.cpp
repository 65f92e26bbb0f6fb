/*
 * Holds the redaction screen's data and runs its slow work on a private thread pool. A pick is
 * copied and decoded in the background, becomes the input and starts a detection, whose boxes fill
 * the candidate list. Edits to boxes or style discard the last result and emit previewChanged and
 * then changed. Export works on a snapshot of input, boxes and style, and its outcome is recorded
 * in the history before it is announced. Outcomes are checked against the current input or the
 * latest pick, so late ones cannot overwrite newer data.
 */
#include "features/enhancement/privacyredaction/PrivacyRedactionState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>

#include "core/services/files/FileExportService.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionService.h"
#include "features/enhancement/privacyredaction/RedactionBoxEdits.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Detection and export run here, one at a time each, apart from the global pool.
QThreadPool &redactionWorkPool()
{
    // Created on first use and not deleted, so program exit does not wait in the pool's destructor
    // for running work.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        // Two threads let an export run beside a detection; a further job queues.
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

// The upright image at `path`, reduced so its longer side is at most `side`; null when unreadable.
QImage redactionUprightThumbnail(const QString &path, int side)
{
    try {
        QImage image = ImageFileRenderer::normalizedImage(path);
        // Scales down but not up: 4096 x 3072 becomes 2048 x 1536 for a side of 2048, while a
        // smaller picture keeps its size.
        if (std::max(image.width(), image.height()) > side)
            image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    } catch (const ProcessingError &) {
        return {};
    }
}

// QImageReader reports the size as stored, before the orientation is applied, so a stored 4000 x
// 3000 with a quarter turn must be swapped to 3000 x 4000. The bit tested is also part of the 270
// degree turn. An unreadable file gives an invalid size.
QSize redactionUprightSize(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

struct RedactionLoadedInput
{
    QString path;
    QImage preview;
    QSize sourceSize;
};

// Copies the picked file into `folder` (mode 0600) after checking by content that it is an
// image, and decodes its preview; throws the ProcessingError to show.
RedactionLoadedInput redactionCopiedInput(const QString &picked, const QString &folder)
{
    QFile source(picked);
    if (!source.open(QIODevice::ReadOnly))
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    const QByteArray data = source.readAll();
    if (data.isEmpty() || QImage::fromData(data).isNull())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    const QString path = QDir(folder).filePath(QStringLiteral("redaction-input-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    // QSaveFile puts the file at its path in commit, so a failed write leaves no partial copy, and
    // the permissions can be set after that step.
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(data) != data.size() || !copy.commit()
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QImage preview = redactionUprightThumbnail(path, PrivacyRedactionState::thumbnailSide);
    if (preview.isNull())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    return {path, preview, redactionUprightSize(path)};
}

} // namespace

PrivacyRedactionState::PrivacyRedactionState(
    ProcessingHistoryStore &history, const std::optional<QString> &inputPath, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_inputPath(inputPath)
{
    if (m_inputPath) {
        m_previewImage = redactionUprightThumbnail(*m_inputPath, thumbnailSide);
        m_sourceSize = redactionUprightSize(*m_inputPath);
    }
}

PrivacyRedactionState::~PrivacyRedactionState() = default;

bool PrivacyRedactionState::isBusy() const
{
    // Loads are counted because several may be under way at once; a plain flag would go off when
    // the first one ends.
    return m_pendingInputLoads > 0 || m_isDetecting || m_isExporting;
}

QString PrivacyRedactionState::copiesFolder() const
{
    return m_copies ? m_copies->path() : QString();
}

std::vector<RedactionCandidate> PrivacyRedactionState::confirmedCandidates() const
{
    std::vector<RedactionCandidate> confirmed;
    std::copy_if(m_candidates.cbegin(), m_candidates.cend(), std::back_inserter(confirmed),
        [](const RedactionCandidate &candidate) { return candidate.isConfirmed; });
    return confirmed;
}

void PrivacyRedactionState::loadPicked(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_errors.clear();
    if (!m_copies) {
        // Per user, mode 0700, removed with the state.
        m_copies = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("orvanta-redaction-XXXXXX")));
        if (!m_copies->isValid()) {
            // Drops the unusable folder so that the next pick tries again.
            m_copies.reset();
            m_errors.raise(ProcessingError(ProcessingError::Kind::unableToWrite));
            return;
        }
    }
    // Numbers the pick. If A gets 1 and B gets 2, A's outcome fails the comparison below,
    // whichever load ends first.
    const quint64 load = ++m_latestLoad;
    ++m_pendingInputLoads;
    emit changed();
    BackgroundCall::Options options;
    options.pool = &redactionWorkPool();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [picked = paths.first(), folder = m_copies->path()] { return redactionCopiedInput(picked, folder); },
        [this, load](const ProcessingOutcome<RedactionLoadedInput> &outcome) {
            // Counted down before the outcomes are told apart, so stale and failed loads also end
            // the busy state.
            --m_pendingInputLoads;
            if (load != m_latestLoad) {
                // A superseded load has still written its copy, which nothing will use.
                if (outcome.hasValue())
                    QFile::remove(outcome.value().path);
                emit changed();
                return;
            }
            // A failed load leaves the previous input, boxes and result in place.
            if (!outcome.hasValue()) {
                m_errors.raise(
                    outcome.isError() ? outcome.error() : ProcessingError(ProcessingError::Kind::mediaNotAvailable));
                emit changed();
                return;
            }
            const RedactionLoadedInput &loaded = outcome.value();
            // Removes the replaced picture if it is one of the copies; an input handed in at
            // construction lies elsewhere and is kept.
            if (m_inputPath && m_copies && QFileInfo(*m_inputPath).absolutePath() == m_copies->path())
                QFile::remove(*m_inputPath);
            m_inputPath = loaded.path;
            m_previewImage = loaded.preview;
            m_sourceSize = loaded.sourceSize;
            m_resultPath.reset();
            // The old image's boxes never stay over the new one.
            m_candidates.clear();
            // Must come before detect emits previewChanged, because the view drops its cached copy
            // and takes the new size on this signal.
            emit inputChanged();
            detect();
        },
        std::move(options));
}

void PrivacyRedactionState::detectPreloadedInputIfNeeded()
{
    // Existing boxes stop the call because a detection result replaces the whole list.
    if (!m_inputPath || !m_candidates.empty() || m_previewImage.isNull())
        return;
    detect();
}

// Needs an input, which both callers make sure of.
void PrivacyRedactionState::detect()
{
    const QString path = *m_inputPath;
    m_isDetecting = true;
    emit previewChanged();
    emit changed();
    BackgroundCall::Options options;
    options.pool = &redactionWorkPool();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            // A ProcessingError passes through; others, such as a failed text recognition, become
            // unreadableFile, since the background call is typed for this one error.
            try {
                return PrivacyRedactionService(FileExportService::live()).detectCandidates(path);
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError::unreadableFile(path);
            }
        },
        [this, path](const ProcessingOutcome<std::vector<RedactionCandidate>> &detection) {
            // A result counts only while its image is still the input.
            if (m_inputPath != path)
                return;
            // Must stay below the check above: when a result is dropped, the flag belongs to the
            // newer detection.
            m_isDetecting = false;
            if (!detection.hasValue())
                m_errors.raise(*processingFailure(detection));
            else
                m_candidates = detection.value();
            // Also reached after a failure, so the view leaves its detecting state.
            candidatesChanged();
        },
        std::move(options));
}

void PrivacyRedactionState::addManualArea()
{
    // Starts confirmed, unlike a detected box. On a picture of 1000 x 2000 it covers x 250 to 750
    // and y 500 to 820.
    m_candidates.push_back({QUuid::createUuid(), QRectF(0.25, 0.25, 0.5, 0.16), RedactionKind::manual, true});
    candidatesChanged();
}

void PrivacyRedactionState::selectAll(bool confirmed)
{
    for (RedactionCandidate &candidate : m_candidates)
        candidate.isConfirmed = confirmed;
    candidatesChanged();
}

void PrivacyRedactionState::setConfirmed(const QUuid &id, bool confirmed)
{
    for (RedactionCandidate &candidate : m_candidates) {
        // An unknown id or an unchanged tick emits nothing and keeps the result.
        if (candidate.id == id && candidate.isConfirmed != confirmed) {
            candidate.isConfirmed = confirmed;
            candidatesChanged();
            return;
        }
    }
}

void PrivacyRedactionState::setStyle(RedactionStyle style)
{
    // Choosing the current style again must not discard a finished result.
    if (style == m_style)
        return;
    m_style = style;
    m_resultPath.reset();
    emit previewChanged();
    emit changed();
}

// For an unknown id boxRect gives an empty rectangle and editBox finds nothing to change, so a
// late drag has no effect.
void PrivacyRedactionState::moveBox(const QUuid &id, QPointF pointer, QSizeF canvas)
{
    editBox(id, RedactionBoxEdits::moved(boxRect(id), pointer, canvas));
}

void PrivacyRedactionState::resizeBox(const QUuid &id, QPointF pointer, QSizeF canvas)
{
    editBox(id, RedactionBoxEdits::resized(boxRect(id), pointer, canvas));
}

QRectF PrivacyRedactionState::boxRect(const QUuid &id) const
{
    const auto found = std::find_if(m_candidates.cbegin(), m_candidates.cend(),
        [&id](const RedactionCandidate &candidate) { return candidate.id == id; });
    return found == m_candidates.cend() ? QRectF() : found->rect;
}

void PrivacyRedactionState::editBox(const QUuid &id, const QRectF &rect)
{
    for (RedactionCandidate &candidate : m_candidates) {
        if (candidate.id == id) {
            candidate.rect = rect;
            candidatesChanged();
            return;
        }
    }
}

void PrivacyRedactionState::exportImage()
{
    if (!m_inputPath || m_isExporting)
        return;
    m_isExporting = true;
    emit changed();
    BackgroundCall::Options options;
    options.pool = &redactionWorkPool();
    // The worker gets copies of the path, boxes and style, so edits made meanwhile do not reach
    // the running export. Unconfirmed boxes go along and are left out by the service.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path = *m_inputPath, candidates = m_candidates, style = m_style] {
            return PrivacyRedactionService(FileExportService::live()).exportRedacted(path, candidates, style);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            m_isExporting = false;
            if (!outcome.hasValue() || outcome.value().isEmpty()) {
                // No file at all is a result that could not be saved.
                m_errors.raise(
                    processingFailure(outcome).value_or(ProcessingError(ProcessingError::Kind::unableToWrite)));
                emit changed();
                return;
            }
            const QString &output = outcome.value();
            // A file the history refuses is shown all the same.
            RunCompletion::complete(m_history, {output}, toolID, RefusedRecordPolicy::keepSilently);
            // Set before exported is emitted, because the view reads the path in its handler;
            // changed follows, so the new card is refreshed too.
            m_resultPath = output;
            emit exported();
            emit changed();
        },
        std::move(options));
}

// Changes to the boxes end here. The exported file no longer matches them, so its path is dropped
// before the view redraws.
void PrivacyRedactionState::candidatesChanged()
{
    m_resultPath.reset();
    emit previewChanged();
    emit changed();
}

#include "moc_PrivacyRedactionState.cpp"
