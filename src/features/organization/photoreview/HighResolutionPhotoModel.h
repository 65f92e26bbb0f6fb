#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "shared/photoreview/HighResolutionPhoto.h"
#include "shared/photoreview/HighResolutionPhotoSortMode.h"
#include "shared/photoreview/PhotoReviewControllerBase.h"

// The high-resolution review's state on the GUI thread: the library's images of at least
// 12,000,000 pixels, their sizes measured in batches, the sort order, the page, the selection and
// the deletion. Answers of a load or a measuring that was replaced are dropped.
class HighResolutionPhotoModel final : public PhotoReviewControllerBase
{
    Q_OBJECT

public:
    static constexpr int pageSize = 60;
    static constexpr int measureBatch = 60;

    explicit HighResolutionPhotoModel(std::unique_ptr<PhotoReviewLibrary> library, QObject *parent = nullptr);
    ~HighResolutionPhotoModel() override;

    const std::vector<HighResolutionPhoto> &candidates() const { return m_candidates; }
    int scannedCount() const { return m_scannedCount; }
    int visibleCount() const { return m_visibleCount; }
    HighResolutionPhotoSortMode sortMode() const { return m_sortMode; }
    bool hasLoadedLibrary() const { return m_hasLoadedLibrary; }
    bool isLoadingLibrary() const { return m_isLoadingLibrary; }
    bool isMeasuringSize() const { return m_isMeasuringSize; }
    bool isBusy() const override { return m_isLoadingLibrary || m_isDeleting; }

    qint64 totalBytes() const;
    qint64 selectedBytes() const;
    // All candidates in the current order (kept until the candidates or the order change).
    const std::vector<HighResolutionPhoto> &sortedPhotos() const;
    // The page shown: the first `visibleCount` of the current order.
    std::vector<HighResolutionPhoto> displayedPhotos() const;
    // The summary's space line: the total, the measuring note, or both.
    QString spaceSummary() const;

    // Loads the library again. A load asked while one runs (reset false) follows once it ends;
    // `resetState` empties the selection and the page. `finished` runs once a load started for
    // this request has ended (at once without access).
    void refreshCandidates(bool resetState, std::function<void()> finished = {});
    // Stops the measuring under way; sizes measured so far stay.
    void stopMeasuring();
    void setSortMode(HighResolutionPhotoSortMode mode);
    void loadMore();
    void selectAll();
    // Moves the selection to the trash (the screen asked first).
    void deleteSelected();

protected:
    // Access answered: the library loads.
    void accessAnswered() override { refreshCandidates(false); }

private:
    void measureByteCounts();
    void measureFrom(int offset, QStringList ids, std::stop_token stop, int serial);
    void finishLoad(HighResolutionLoad load, bool resetState);

    std::vector<HighResolutionPhoto> m_candidates;
    int m_scannedCount = 0;
    int m_visibleCount = pageSize;
    HighResolutionPhotoSortMode m_sortMode = HighResolutionPhotoSortMode::resolution;
    bool m_hasLoadedLibrary = false;
    bool m_isLoadingLibrary = false;
    bool m_isMeasuringSize = false;
    bool m_refreshPending = false;
    // Waiting for the load under way to end, and for the load that follows it.
    std::vector<std::function<void()>> m_afterLoad;
    std::vector<std::function<void()>> m_afterPendingLoad;
    int m_loadSerial = 0;
    int m_measureSerial = 0;
    std::stop_source m_measureStop;
    // The sorted candidates and what they were sorted for.
    mutable std::vector<HighResolutionPhoto> m_sorted;
    mutable std::optional<std::pair<int, HighResolutionPhotoSortMode>> m_sortedFor;
    int m_candidatesVersion = 0;
};
