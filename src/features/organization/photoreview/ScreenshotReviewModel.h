#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/ProcessingError.h"
#include "features/organization/photolibrary/PhotoLibraryMonthGroup.h"
#include "features/organization/photoreview/HighResolutionPhoto.h"
#include "features/organization/photoreview/PhotoReviewLibrary.h"
#include "features/organization/photoreview/ScreenshotTimeFilter.h"

// The screenshot review's state on the GUI thread: the library's screenshots newest first, the
// age filter and month groups, the selection with its measured size, and the deletion. A size
// lands only while the selection still equals the one measured.
class ScreenshotReviewModel final : public QObject
{
    Q_OBJECT

public:
    using Status = PhotoLibraryAuthorization::Status;
    using Clock = std::function<QDateTime()>;

    explicit ScreenshotReviewModel(
        std::unique_ptr<PhotoReviewLibrary> library, Clock clock = {}, QObject *parent = nullptr);

    PhotoReviewLibrary &library() const { return *m_library; }
    Status authorization() const { return m_authorization; }
    bool allowsReading() const { return PhotoLibraryAuthorization::allowsReading(m_authorization); }
    int screenshotCount() const { return m_screenshotCount; }
    const std::vector<HighResolutionPhoto> &candidates() const { return m_candidates; }
    const QHash<QString, HighResolutionPhoto> &candidatesByID() const { return m_candidatesByID; }
    const QSet<QString> &selectedIDs() const { return m_selectedIDs; }
    ScreenshotTimeFilter timeFilter() const { return m_timeFilter; }
    bool showSafeDeleteBanner() const { return m_showSafeDeleteBanner; }
    int lastDeletedCount() const { return m_lastDeletedCount; }
    qint64 lastDeletedBytes() const { return m_lastDeletedBytes; }
    qint64 estimatedBytes() const { return m_estimatedBytes; }
    bool isMeasuringSelectedSize() const { return m_isMeasuring; }
    bool isLoadingLibrary() const { return m_isLoadingLibrary; }
    bool isDeleting() const { return m_isDeleting; }
    bool isBusy() const { return m_isLoadingLibrary || m_isDeleting; }
    const std::optional<ProcessingError> &error() const { return m_error; }

    std::vector<HighResolutionPhoto> filteredCandidates() const;
    std::vector<PhotoLibraryMonthGroup> monthGroups() const;

    // Asks for access while undetermined, then loads.
    void requestAccess();
    // Loads the screenshots again; a load asked while one runs follows it once. Identifiers no
    // longer loaded leave the selection.
    void refreshCount();
    void setTimeFilter(ScreenshotTimeFilter filter);
    void toggle(const QString &id);
    // Replaces the selection and measures it.
    void setSelection(QSet<QString> ids);
    // The size of `ids` alone, measured from the library (a confirmation's own figure).
    void measure(const QSet<QString> &ids, std::function<void(qint64)> done);
    // Moves `ids` to the trash (the screen asked first); `bytes` is what the confirmation showed.
    void executeDelete(const QSet<QString> &ids, qint64 bytes);
    void dismissError();
    void dismissBanner();

signals:
    void listChanged();
    void selectionChanged();
    void stateChanged();

private:
    void updateSelectedSize();

    std::unique_ptr<PhotoReviewLibrary> m_library;
    Clock m_clock;
    Status m_authorization;
    int m_screenshotCount = 0;
    std::vector<HighResolutionPhoto> m_candidates;
    QHash<QString, HighResolutionPhoto> m_candidatesByID;
    QSet<QString> m_selectedIDs;
    ScreenshotTimeFilter m_timeFilter = ScreenshotTimeFilter::all;
    bool m_showSafeDeleteBanner = false;
    int m_lastDeletedCount = 0;
    qint64 m_lastDeletedBytes = 0;
    qint64 m_estimatedBytes = 0;
    bool m_isMeasuring = false;
    bool m_isLoadingLibrary = false;
    bool m_refreshPending = false;
    bool m_isDeleting = false;
    std::optional<ProcessingError> m_error;
};
