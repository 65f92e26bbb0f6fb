#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

#include "shared/photolibrary/AlbumSceneFilter.h"
#include "platform/photos/PhotoLibraryAuthorization.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/Clock.h"

// Where the overview reads the library (tests give it a folder and clock of their own).
struct PhotoLibraryOverviewEnvironment
{
    QString root;
    QString indexPath;
    Clock *clock = &Clock::system();

    // The user's library, its index under the cache folder and the clock.
    static PhotoLibraryOverviewEnvironment standard();
};

// What the photo library overview knows and does, without widgets: the access to the library,
// the photo, video and recent counts, the count of every scene and the recount that finds them
// off the GUI thread. `leave` drops a recount under way. GUI thread only.
class PhotoLibraryOverviewState final : public QObject
{
    Q_OBJECT

public:
    using Status = PhotoLibraryAuthorization::Status;

    explicit PhotoLibraryOverviewState(PhotoLibraryOverviewEnvironment environment, QObject *parent = nullptr);
    ~PhotoLibraryOverviewState() override;

    // The user's answer to the access question: stored, then a recount when it allows reading.
    void answerAccess(bool granted);
    // Recounts off the GUI thread; false when access is missing or a recount already runs.
    bool refreshCounts();
    // The screen is left: a recount under way ends without its counts.
    void leave();

    const PhotoLibraryOverviewEnvironment &environment() const { return m_environment; }
    Status authorization() const { return m_authorization; }
    bool allowsReading() const { return PhotoLibraryAuthorization::allowsReading(m_authorization); }
    bool isLoadingLibrary() const { return m_isLoadingLibrary; }
    int photoCount() const { return m_photoCount; }
    int videoCount() const { return m_videoCount; }
    int recentCount() const { return m_recentCount; }
    const std::map<AlbumSceneFilter, std::optional<int>> &sceneCounts() const { return m_sceneCounts; }

signals:
    // The access, the loading flag or the counts changed.
    void changed();
    // A recount brought its counts.
    void countsRefreshed();

private:
    struct Counts;
    void applyCounts(const Counts &counts);

    PhotoLibraryOverviewEnvironment m_environment;
    Status m_authorization;
    bool m_isLoadingLibrary = false;
    int m_photoCount = 0;
    int m_videoCount = 0;
    int m_recentCount = 0;
    std::map<AlbumSceneFilter, std::optional<int>> m_sceneCounts;
    std::optional<CancellationToken> m_work;
};
