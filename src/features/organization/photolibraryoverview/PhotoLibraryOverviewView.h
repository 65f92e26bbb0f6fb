#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

#include "features/organization/photolibraryoverview/PhotoLibraryOverviewRegistration.h"
#include "shared/photolibrary/AlbumSceneFilter.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewState.h"

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the "photo-library-overview" tool: asks for access to the library, shows its
// photo, video and recent counts and one entry per scene. Reads counts only; what it shows
// comes from its PhotoLibraryOverviewState.
class PhotoLibraryOverviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = PhotoLibraryOverviewRegistration::id;
    using Status = PhotoLibraryAuthorization::Status;

    explicit PhotoLibraryOverviewView(QWidget *parent = nullptr);
    explicit PhotoLibraryOverviewView(PhotoLibraryOverviewEnvironment environment, QWidget *parent = nullptr);
    ~PhotoLibraryOverviewView() override;

    // Asks in our own dialog, stores the answer, then refreshes.
    void requestAccess();
    // Recounts off the GUI thread; false when access is missing or a refresh already runs.
    bool refreshCounts();
    // Builds the content again (after a language change).
    void rebuild();

    static QString sceneTitle(AlbumSceneFilter filter);
    // The table key of a scene's title.
    static QString sceneTitleKey(AlbumSceneFilter filter);
    static QString sceneSubtitle(AlbumSceneFilter filter);
    static QString sceneSymbol(AlbumSceneFilter filter);
    // The text of a scene's count badge.
    static QString badgeText(const std::optional<int> &count);

    PhotoLibraryOverviewState &state() const { return *m_state; }
    Status authorization() const { return m_state->authorization(); }
    bool isLoadingLibrary() const { return m_state->isLoadingLibrary(); }
    int photoCount() const { return m_state->photoCount(); }
    int videoCount() const { return m_state->videoCount(); }
    int recentCount() const { return m_state->recentCount(); }
    const std::map<AlbumSceneFilter, std::optional<int>> &sceneCounts() const { return m_state->sceneCounts(); }
    // The destination shown for a scene entry, once one was opened.
    QWidget *openedScene() const;

    QSize sizeHint() const override { return {820, 900}; }

signals:
    void countsRefreshed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stateChanged();
    void openScene(AlbumSceneFilter filter);
    QWidget *buildStatsCard();
    QWidget *buildSceneLink(AlbumSceneFilter filter);
    QWidget *buildTipCard();
    QWidget *buildAccessRequest();

    PhotoLibraryOverviewState *m_state;

    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_scene = nullptr;
    std::function<void()> m_autoRefreshFinished;
};
