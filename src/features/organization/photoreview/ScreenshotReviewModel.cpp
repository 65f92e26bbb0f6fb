/*
 * Keeps the library's screenshots, filters and groups them by month, and deletes chosen ones.
 * refreshCount replaces the whole list from an asynchronous read, and the filtered and grouped
 * views are computed from it on request. Deletion ends in another read, so the list follows the
 * library rather than being edited in place.
 */
#include "features/organization/photoreview/ScreenshotReviewModel.h"

#include <QPointer>

#include "shared/photolibrary/PhotoLibraryAnalysisService.h"
#include "platform/format/CalendarSystem.h"

ScreenshotReviewModel::ScreenshotReviewModel(std::unique_ptr<PhotoReviewLibrary> library, Clock &clock, QObject *parent)
    : PhotoReviewControllerBase(std::move(library), SelectionSize::measured, parent)
    , m_clock(clock)
{ }

std::vector<HighResolutionPhoto> ScreenshotReviewModel::filteredCandidates() const
{
    // The current time is read on every call, so the result can change without a signal.
    return ScreenshotTimeFilters::filtered(m_candidates, m_timeFilter, m_clock.currentDateTime());
}

std::vector<PhotoLibraryMonthGroup> ScreenshotReviewModel::monthGroups() const
{
    std::vector<PhotoLibraryCandidate> members;
    // Grouping is given just the identifier and the date; the other fields are left blank.
    for (const HighResolutionPhoto &row : filteredCandidates())
        members.push_back({row.id, row.creationDate, 0, std::nullopt, std::nullopt, 0});
    return PhotoLibraryAnalysisService::monthGroups(members, CalendarSystem::current());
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
        // The list, the count and the lookup are replaced before listChanged, so its listeners see
        // them in agreement.
        self->m_isLoadingLibrary = false;
        emit self->listChanged();
        // Screenshots that left the library leave the selection, so it counts no ghosts.
        QSet<QString> kept;
        for (const QString &id : std::as_const(self->m_selectedIDs))
            if (self->m_candidatesByID.contains(id))
                kept.insert(id);
        // With a and b selected and b and c read back, b alone stays selected.
        self->setSelection(std::move(kept));
        emit self->stateChanged();
        if (self->m_refreshPending) {
            // Cleared before the call, so the extra read does not repeat itself.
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

void ScreenshotReviewModel::measure(const QSet<QString> &ids, std::function<void(qint64)> done)
{
    m_library->byteCount(ids, std::move(done));
}

void ScreenshotReviewModel::executeDelete(const QSet<QString> &ids, qint64 bytes)
{
    // A second call while a deletion runs is dropped, not queued.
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
            // The callback borrows self and ids by reference, so it has to run before finishDelete
            // returns.
            self->finishDelete(requested, bytes, result, failure, [&self, &ids] {
                // What stays selected is measured again rather than shown as 0.
                self->setSelection(self->m_selectedIDs - ids);
                self->refreshCount();
            });
        });
}

#include "moc_ScreenshotReviewModel.cpp"
