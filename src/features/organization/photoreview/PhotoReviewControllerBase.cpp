/*
 * Keeps what a photo review has in common: the access status, a scan that can be stopped, the
 * marked photos with their measured size, and the outcome of a deletion. Subclasses supply the
 * scan itself, taking a generation from supersede() and handing it back to endScan(). Library
 * answers arrive in callbacks that first check the controller still exists, and a size answer must
 * also carry the latest serial. State is written before its signal goes out, so a listener can
 * read it at once.
 */
#include "features/organization/photoreview/PhotoReviewControllerBase.h"

#include <QPointer>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"

// m_library is declared before m_authorization, so it is already set when the status is read from
// it; the library must not be null.
PhotoReviewControllerBase::PhotoReviewControllerBase(std::unique_ptr<PhotoReviewLibrary> library, QString storeFolder)
    : m_library(std::move(library))
    , m_storeFolder(std::move(storeFolder))
    , m_authorization(m_library->authorization())
{ }

PhotoReviewControllerBase::~PhotoReviewControllerBase()
{
    // The library waits for the page under way; a stop shortens it.
    m_stop.request_stop();
}

PhotoLibraryScanProgress PhotoReviewControllerBase::freshProgress(qint64 count)
{
    PhotoLibraryScanProgress progress;
    progress.totalCount = std::max<qint64>(count, 0);
    progress.processedCount = 0;
    progress.started = false;
    progress.unreadable = QSet<QString>();
    progress.failed = false;
    return progress;
}

bool PhotoReviewControllerBase::isComplete(const PhotoLibraryScanProgress &progress)
{
    // The counts alone would call a fresh 0 of 0 finished, so the scan must also count as started.
    return progress.countsAsStarted() && progress.processedCount >= progress.totalCount;
}

void PhotoReviewControllerBase::requestAccess()
{
    QPointer<PhotoReviewControllerBase> self(this);
    m_library->requestAccess([self](Status status) {
        if (!self)
            return;
        self->m_authorization = status;
        emit self->stateChanged();
    });
}

void PhotoReviewControllerBase::startOrResume()
{
    // pause() leaves m_isScanning set, so a second call while the scan winds down asks for the
    // stop again and starts no scan beside it.
    if (m_isScanning) {
        pause();
        return;
    }
    scan();
}

void PhotoReviewControllerBase::pause()
{
    if (m_hasScanTask)
        m_stop.request_stop();
}

int PhotoReviewControllerBase::supersede()
{
    m_stop.request_stop();
    // A stop source cannot be rearmed once stopped, so the next scan needs a new one; tokens of
    // the old source stay stopped.
    m_stop = std::stop_source();
    return ++m_generation;
}

void PhotoReviewControllerBase::endScan(int generation)
{
    if (generation != m_generation)
        return;
    m_isScanning = false;
    m_hasScanTask = false;
    emit stateChanged();
}

void PhotoReviewControllerBase::setError(ProcessingError error)
{
    m_error = std::move(error);
    emit stateChanged();
}

void PhotoReviewControllerBase::toggle(const QString &id)
{
    // Works on a copy, since setSelection() compares with m_selectedIDs and would see no change
    // after an edit in place.
    QSet<QString> next = m_selectedIDs;
    if (!next.remove(id))
        next.insert(id);
    setSelection(std::move(next));
}

void PhotoReviewControllerBase::setSelection(QSet<QString> ids)
{
    if (ids == m_selectedIDs)
        return;
    m_selectedIDs = std::move(ids);
    emit selectionChanged();
    // Only the estimate of the selection asked last lands.
    const int serial = ++m_estimateSerial;
    if (m_selectedIDs.isEmpty()) {
        m_estimatedBytes = 0;
        m_isMeasuring = false;
        emit stateChanged();
        return;
    }
    // Until the answer lands, m_estimatedBytes still holds the former selection's figure. If a
    // second mark raises the serial from 1 to 2, the answer carrying 1 is dropped.
    m_isMeasuring = true;
    emit stateChanged();
    QPointer<PhotoReviewControllerBase> self(this);
    m_library->byteCount(m_selectedIDs, [self, serial](qint64 bytes) {
        if (!self || serial != self->m_estimateSerial)
            return;
        self->m_estimatedBytes = bytes;
        self->m_isMeasuring = false;
        emit self->stateChanged();
    });
}

void PhotoReviewControllerBase::dismissError()
{
    m_error.reset();
    emit stateChanged();
}

void PhotoReviewControllerBase::dismissBanner()
{
    m_showSafeDeleteBanner = false;
    emit stateChanged();
}

QString PhotoReviewControllerBase::deleteMessage(const QString &keys) const
{
    if (m_estimatedBytes < 1)
        return AppLocalization::string(keys + QStringLiteral(".release-space-unknown"));
    return AppLocalization::format(keys + QStringLiteral(".release-space.format"),
        {ByteCountFormatter::string(m_estimatedBytes, AppLocalization::selectedLocale())});
}

void PhotoReviewControllerBase::finishDelete(int requested, qint64 bytes, const PhotoLibraryDeleteResult &result,
    const std::exception_ptr &failure, const std::function<void()> &remove)
{
    m_isDeleting = false;
    if (failure) {
        // A decline or a failed move is no ProcessingError: unableToWrite.
        m_error = ProcessingError::from(failure);
    } else if (result.deleted < 1 && result.changed.isEmpty()) {
        m_error = ProcessingError(ProcessingError::Kind::unableToWrite);
    } else {
        // Runs before listChanged, so listeners find the shortened list. With nothing deleted but
        // one item changed, this branch is still taken.
        remove();
        m_lastDeletedCount = result.deleted;
        m_lastDeletedBytes = bytes;
        if (const auto notice = PhotoLibraryActions::partialNotice(requested, result))
            m_error = ProcessingError::invalidOperation(*notice);
        else
            m_showSafeDeleteBanner = true;
        emit listChanged();
    }
    emit stateChanged();
}

#include "moc_PhotoReviewControllerBase.cpp"
