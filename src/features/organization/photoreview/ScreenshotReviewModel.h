#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "shared/photolibrary/PhotoLibraryMonthGroup.h"
#include "shared/photoreview/HighResolutionPhoto.h"
#include "shared/photoreview/PhotoReviewControllerBase.h"
#include "features/organization/photoreview/ScreenshotTimeFilter.h"
#include "platform/threading/Clock.h"

// The screenshot review's state on the GUI thread: the library's screenshots newest first, the
// age filter and month groups, the selection with its measured size, and the deletion. Only the
// size of the selection measured last lands.
class ScreenshotReviewModel final : public PhotoReviewControllerBase
{
    Q_OBJECT

public:
    explicit ScreenshotReviewModel(
        std::unique_ptr<PhotoReviewLibrary> library, Clock &clock = Clock::system(), QObject *parent = nullptr);

    int screenshotCount() const { return m_screenshotCount; }
    const std::vector<HighResolutionPhoto> &candidates() const { return m_candidates; }
    const QHash<QString, HighResolutionPhoto> &candidatesByID() const { return m_candidatesByID; }
    ScreenshotTimeFilter timeFilter() const { return m_timeFilter; }
    bool isLoadingLibrary() const { return m_isLoadingLibrary; }
    bool isBusy() const override { return m_isLoadingLibrary || m_isDeleting; }

    std::vector<HighResolutionPhoto> filteredCandidates() const;
    std::vector<PhotoLibraryMonthGroup> monthGroups() const;

    // Loads the screenshots again; a load asked while one runs follows it once. Identifiers no
    // longer loaded leave the selection.
    void refreshCount();
    void setTimeFilter(ScreenshotTimeFilter filter);
    // The size of `ids` alone, measured from the library (a confirmation's own figure).
    void measure(const QSet<QString> &ids, std::function<void(qint64)> done);
    // Moves `ids` to the trash (the screen asked first); `bytes` is what the confirmation showed.
    void executeDelete(const QSet<QString> &ids, qint64 bytes);

protected:
    // Access answered: the screenshots load.
    void accessAnswered() override { refreshCount(); }

private:
    Clock &m_clock;
    int m_screenshotCount = 0;
    std::vector<HighResolutionPhoto> m_candidates;
    QHash<QString, HighResolutionPhoto> m_candidatesByID;
    ScreenshotTimeFilter m_timeFilter = ScreenshotTimeFilter::all;
    bool m_isLoadingLibrary = false;
    bool m_refreshPending = false;
};
