#include "features/organization/photoreview/HighResolutionPhotoModel.h"

#include <QPointer>
#include <QTimer>

#include <utility>

#include "core/localization/AppLocalization.h"
#include "shared/photoreview/HighResolutionPhotoService.h"
#include "platform/format/ByteCountFormatter.h"

HighResolutionPhotoModel::HighResolutionPhotoModel(std::unique_ptr<PhotoReviewLibrary> library, QObject *parent)
    : PhotoReviewControllerBase(std::move(library), SelectionSize::known, parent)
{ }

HighResolutionPhotoModel::~HighResolutionPhotoModel()
{
    m_measureStop.request_stop();
}

qint64 HighResolutionPhotoModel::totalBytes() const
{
    qint64 total = 0;
    for (const HighResolutionPhoto &photo : m_candidates)
        total += photo.byteCount;
    return total;
}

qint64 HighResolutionPhotoModel::selectedBytes() const
{
    qint64 total = 0;
    for (const HighResolutionPhoto &photo : m_candidates)
        if (m_selectedIDs.contains(photo.id))
            total += photo.byteCount;
    return total;
}

const std::vector<HighResolutionPhoto> &HighResolutionPhotoModel::sortedPhotos() const
{
    const std::pair<int, HighResolutionPhotoSortMode> key {m_candidatesVersion, m_sortMode};
    if (m_sortedFor != key) {
        m_sorted = HighResolutionPhotoService::sorted(m_candidates, m_sortMode);
        m_sortedFor = key;
    }
    return m_sorted;
}

std::vector<HighResolutionPhoto> HighResolutionPhotoModel::displayedPhotos() const
{
    const std::vector<HighResolutionPhoto> &all = sortedPhotos();
    return {all.begin(), all.begin() + std::min<std::ptrdiff_t>(m_visibleCount, std::ptrdiff_t(all.size()))};
}

QString HighResolutionPhotoModel::spaceSummary() const
{
    const QString measuring = AppLocalization::string(QStringLiteral("high-resolution.measuring"));
    const qint64 total = totalBytes();
    if (m_isMeasuringSize && total == 0)
        return measuring;
    QString text = AppLocalization::format(QStringLiteral("high-resolution.total-space.format"),
        {ByteCountFormatter::string(total, AppLocalization::selectedLocale())});
    if (m_isMeasuringSize)
        text += QStringLiteral(" \u00B7 ") + measuring;
    return text;
}

void HighResolutionPhotoModel::refreshCandidates(bool resetState, std::function<void()> finished)
{
    if (!allowsReading()) {
        if (finished)
            finished();
        return;
    }
    if (m_isLoadingLibrary && !resetState) {
        // Not lost: once the running load ends, the library is read once more.
        m_refreshPending = true;
        if (finished)
            m_afterPendingLoad.push_back(std::move(finished));
        return;
    }
    // A load replaced by this one hands its waiting callers over to it.
    if (finished)
        m_afterLoad.push_back(std::move(finished));
    stopMeasuring();
    m_isLoadingLibrary = true;
    const int serial = ++m_loadSerial;
    emit stateChanged();
    QPointer<HighResolutionPhotoModel> self(this);
    m_library->highResolutionPhotos([self, serial, resetState](HighResolutionLoad load) {
        if (!self || serial != self->m_loadSerial)
            return;
        self->finishLoad(std::move(load), resetState);
    });
}

void HighResolutionPhotoModel::finishLoad(HighResolutionLoad load, bool resetState)
{
    m_scannedCount = load.scannedCount;
    m_candidates = std::move(load.photos);
    ++m_candidatesVersion;
    m_hasLoadedLibrary = true;
    if (resetState) {
        m_visibleCount = pageSize;
        m_selectedIDs.clear();
    } else {
        QSet<QString> present;
        for (const HighResolutionPhoto &photo : m_candidates)
            present.insert(photo.id);
        m_selectedIDs.intersect(present);
    }
    measureByteCounts();
    m_isLoadingLibrary = false;
    emit listChanged();
    emit selectionChanged();
    emit stateChanged();
    std::vector<std::function<void()>> ended = std::exchange(m_afterLoad, {});
    if (m_refreshPending) {
        m_refreshPending = false;
        m_afterLoad = std::exchange(m_afterPendingLoad, {});
        refreshCandidates(false);
    }
    for (const std::function<void()> &call : ended)
        call();
}

void HighResolutionPhotoModel::stopMeasuring()
{
    m_measureStop.request_stop();
}

void HighResolutionPhotoModel::measureByteCounts()
{
    QStringList ids;
    for (const HighResolutionPhoto &photo : m_candidates)
        ids.append(photo.id);
    m_measureStop.request_stop();
    m_measureStop = std::stop_source();
    const int serial = ++m_measureSerial;
    if (ids.isEmpty()) {
        m_isMeasuringSize = false;
        return;
    }
    m_isMeasuringSize = true;
    measureFrom(0, std::move(ids), m_measureStop.get_token(), serial);
}

void HighResolutionPhotoModel::measureFrom(int offset, QStringList ids, std::stop_token stop, int serial)
{
    if (stop.stop_requested())
        return;
    const QStringList batch = ids.mid(offset, measureBatch);
    QPointer<HighResolutionPhotoModel> self(this);
    m_library->byteCounts(batch, [self, offset, ids, stop, serial](QHash<QString, qint64> counts) {
        // A stopped measuring applies nothing and leaves the flag to whoever stopped it.
        if (!self || stop.stop_requested())
            return;
        for (HighResolutionPhoto &photo : self->m_candidates)
            if (const auto found = counts.constFind(photo.id); found != counts.constEnd())
                photo.byteCount = *found;
        ++self->m_candidatesVersion;
        const int next = offset + measureBatch;
        const bool done = next >= ids.size();
        if (done && serial == self->m_measureSerial)
            self->m_isMeasuringSize = false;
        emit self->listChanged();
        emit self->stateChanged();
        if (!done) {
            QTimer::singleShot(0, self.data(), [self, next, ids, stop, serial] {
                if (self)
                    self->measureFrom(next, ids, stop, serial);
            });
        }
    });
}

void HighResolutionPhotoModel::setSortMode(HighResolutionPhotoSortMode mode)
{
    if (mode == m_sortMode)
        return;
    m_sortMode = mode;
    m_visibleCount = pageSize;
    emit listChanged();
}

void HighResolutionPhotoModel::loadMore()
{
    m_visibleCount += pageSize;
    emit listChanged();
}

void HighResolutionPhotoModel::selectAll()
{
    QSet<QString> all;
    for (const HighResolutionPhoto &photo : m_candidates)
        all.insert(photo.id);
    setSelection(std::move(all));
}

void HighResolutionPhotoModel::deleteSelected()
{
    if (m_isDeleting)
        return;
    m_isDeleting = true;
    const QSet<QString> ids = m_selectedIDs;
    const int requested = int(ids.size());
    emit stateChanged();
    QPointer<HighResolutionPhotoModel> self(this);
    m_library->deleteAssets(ids, [self, requested](const PhotoLibraryDeleteResult &result, std::exception_ptr failure) {
        if (!self)
            return;
        if (std::optional<ProcessingError> error = deleteError(result, failure)) {
            self->m_error = std::move(error);
        } else {
            self->setSelection({});
            // The notice follows the reload, so the list it speaks of is shown under it.
            const std::optional<QString> notice = PhotoLibraryActions::partialNotice(requested, result);
            self->refreshCandidates(false, [self, notice] {
                if (!self)
                    return;
                if (notice)
                    self->m_error = ProcessingError::invalidOperation(*notice);
                self->m_isDeleting = false;
                emit self->stateChanged();
            });
            return;
        }
        self->m_isDeleting = false;
        emit self->stateChanged();
    });
}

#include "moc_HighResolutionPhotoModel.cpp"
