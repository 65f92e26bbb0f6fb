#include "features/organization/photoreview/ScreenshotReviewModel.h"

#include <QPointer>

#include "features/organization/photolibrary/PhotoLibraryAnalysisService.h"
#include "platform/format/CalendarSystem.h"

ScreenshotReviewModel::ScreenshotReviewModel(std::unique_ptr<PhotoReviewLibrary> library, Clock clock, QObject *parent)
    : QObject(parent)
    , m_library(std::move(library))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_authorization(m_library->authorization())
{ }

std::vector<HighResolutionPhoto> ScreenshotReviewModel::filteredCandidates() const
{
    return ScreenshotTimeFilters::filtered(m_candidates, m_timeFilter, m_clock());
}

std::vector<PhotoLibraryMonthGroup> ScreenshotReviewModel::monthGroups() const
{
    std::vector<PhotoLibraryCandidate> members;
    for (const HighResolutionPhoto &row : filteredCandidates())
        members.push_back({row.id, row.creationDate, 0, std::nullopt, std::nullopt, 0});
    return PhotoLibraryAnalysisService::monthGroups(members, CalendarSystem::current());
}

void ScreenshotReviewModel::requestAccess()
{
    QPointer<ScreenshotReviewModel> self(this);
    m_library->requestAccess([self](Status status) {
        if (!self)
            return;
        self->m_authorization = status;
        emit self->stateChanged();
        self->refreshCount();
    });
}

void ScreenshotReviewModel::refreshCount()
{
    if (!allowsReading())
        return;
    if (m_isLoadingLibrary) {
        // Not lost: once the running load ends, the library is read once more.
        m_refreshPending = true;
        return;
    }
    m_isLoadingLibrary = true;
    emit stateChanged();
    QPointer<ScreenshotReviewModel> self(this);
    m_library->screenshotPhotos([self](std::vector<HighResolutionPhoto> rows) {
        if (!self)
            return;
        self->m_candidates = std::move(rows);
        self->m_screenshotCount = int(self->m_candidates.size());
        self->m_candidatesByID.clear();
        for (const HighResolutionPhoto &row : self->m_candidates)
            self->m_candidatesByID.insert(row.id, row);
        self->m_isLoadingLibrary = false;
        emit self->listChanged();
        // Screenshots that left the library leave the selection, so it counts no ghosts.
        QSet<QString> kept;
        for (const QString &id : std::as_const(self->m_selectedIDs))
            if (self->m_candidatesByID.contains(id))
                kept.insert(id);
        self->setSelection(std::move(kept));
        emit self->stateChanged();
        if (self->m_refreshPending) {
            self->m_refreshPending = false;
            self->refreshCount();
        }
    });
}

void ScreenshotReviewModel::setTimeFilter(ScreenshotTimeFilter filter)
{
    if (filter == m_timeFilter)
        return;
    m_timeFilter = filter;
    emit listChanged();
}

void ScreenshotReviewModel::toggle(const QString &id)
{
    QSet<QString> next = m_selectedIDs;
    if (!next.remove(id))
        next.insert(id);
    setSelection(std::move(next));
}

void ScreenshotReviewModel::setSelection(QSet<QString> ids)
{
    if (ids == m_selectedIDs)
        return;
    m_selectedIDs = std::move(ids);
    emit selectionChanged();
    updateSelectedSize();
}

void ScreenshotReviewModel::updateSelectedSize()
{
    if (m_selectedIDs.isEmpty()) {
        m_estimatedBytes = 0;
        m_isMeasuring = false;
        emit stateChanged();
        return;
    }
    m_isMeasuring = true;
    emit stateChanged();
    const QSet<QString> snapshot = m_selectedIDs;
    QPointer<ScreenshotReviewModel> self(this);
    m_library->byteCount(snapshot, [self, snapshot](qint64 bytes) {
        // A size of an older selection changes nothing.
        if (!self || self->m_selectedIDs != snapshot)
            return;
        self->m_estimatedBytes = bytes;
        self->m_isMeasuring = false;
        emit self->stateChanged();
    });
}

void ScreenshotReviewModel::measure(const QSet<QString> &ids, std::function<void(qint64)> done)
{
    m_library->byteCount(ids, std::move(done));
}

void ScreenshotReviewModel::executeDelete(const QSet<QString> &ids, qint64 bytes)
{
    if (m_isDeleting)
        return;
    m_isDeleting = true;
    const int requested = int(ids.size());
    emit stateChanged();
    QPointer<ScreenshotReviewModel> self(this);
    m_library->deleteAssets(
        ids, [self, ids, requested, bytes](const PhotoLibraryDeleteResult &result, std::exception_ptr failure) {
            if (!self)
                return;
            if (failure) {
                self->m_error = ProcessingError::from(failure);
            } else if (result.deleted < 1 && result.changed.isEmpty()) {
                self->m_error = ProcessingError(ProcessingError::Kind::unableToWrite);
            } else {
                // What stays selected is measured again rather than shown as 0.
                self->setSelection(self->m_selectedIDs - ids);
                self->refreshCount();
                self->m_lastDeletedCount = result.deleted;
                self->m_lastDeletedBytes = bytes;
                if (const auto notice = PhotoLibraryActions::partialNotice(requested, result))
                    self->m_error = ProcessingError::invalidOperation(*notice);
                else
                    self->m_showSafeDeleteBanner = true;
            }
            self->m_isDeleting = false;
            emit self->stateChanged();
        });
}

void ScreenshotReviewModel::dismissError()
{
    m_error.reset();
    emit stateChanged();
}

void ScreenshotReviewModel::dismissBanner()
{
    m_showSafeDeleteBanner = false;
    emit stateChanged();
}

#include "moc_ScreenshotReviewModel.cpp"
