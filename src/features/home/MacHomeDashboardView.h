#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/models/MacSidebarDestination.h"
#include "features/home/MacHealthCheckModel.h"
#include "features/home/MacHomeDashboardState.h"
#include "core/services/system/MacSystemMonitorService.h"

class DashboardHeaderCard;
class DashboardRecentItemsSection;
class PinnedToolsEditor;
class StarredToolsSection;
class UniversalDropZoneCard;
class ProcessingHistoryStore;
class QVBoxLayout;

// The home screen: greeting and live pulse, the health check, the drop zone,
// favourite tools, categories and the newest results. Its MacHomeDashboardState samples the
// system monitor every 1.5 s, and only while the screen is shown.
class MacHomeDashboardView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int samplingIntervalMs = MacHomeDashboardState::samplingIntervalMs;

    using NavigateToTool = std::function<void(const QString &)>;
    using SelectDestination = std::function<void(const MacSidebarDestination &)>;

    // Without a history store the recent items section stays empty.
    MacHomeDashboardView(ProcessingHistoryStore *history, NavigateToTool onNavigateToTool,
        SelectDestination onSelectDestination, QWidget *parent = nullptr,
        MacSystemMonitorService &service = MacSystemMonitorService::shared(),
        MacHealthCheckModel *healthModel = nullptr, Clock &clock = Clock::system());
    ~MacHomeDashboardView() override;

    QStringList pinnedToolIDs() const;
    QStringList recentToolIDs() const;
    // Records the tool as the most recent and opens it; the screen's only way to open a tool.
    void openTool(const QString &toolID);
    void togglePin(const QString &toolID);

    const QList<QUrl> &droppedURLs() const { return m_droppedURLs; }
    void setDroppedURLs(const QList<QUrl> &urls);
    // Hands the dropped files to a tool and opens it: videos for slimming join
    // the batch queue, everything else goes through the import inbox.
    void dispatchDroppedFiles(const QString &toolID);

    bool showHealthCheck() const { return m_showHealthCheck; }
    void setShowHealthCheck(bool shown);
    bool isHealthCheckCardShown() const { return m_healthCard != nullptr; }
    MacHealthCheckModel &healthModel() { return *m_healthModel; }

    void showPinnedEditor();
    PinnedToolsEditor *pinnedEditor() const;
    void showDropFilePicker();

    MacHomeDashboardState &state() { return m_state; }
    bool isPollingActive() const { return m_state.isPollingActive(); }
    // A fetch is under way or the next one is timed.
    bool isSamplingScheduled() const { return m_state.isSamplingScheduled(); }
    int hardwareFetchCount() const { return m_state.hardwareFetchCount(); }
    int sampleCount() const { return m_state.sampleCount(); }
    const std::optional<SystemResourceSnapshot> &snapshot() const { return m_state.snapshot(); }
    const std::optional<SystemHardwareInfo> &hardwareInfo() const { return m_state.hardwareInfo(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applySnapshot(const SystemResourceSnapshot &snapshot);
    void refreshLists();
    void updateHealthCheckCard();

    NavigateToTool m_onNavigateToTool;
    SelectDestination m_onSelectDestination;
    MacHomeDashboardState m_state;
    // The process's health model when the caller hands one in (a check outlives this screen);
    // else one of this screen's own.
    std::unique_ptr<MacHealthCheckModel> m_ownedHealthModel;
    // Owned by the root view, which may delete it before this screen.
    QPointer<MacHealthCheckModel> m_healthModel;

    bool m_showHealthCheck = false;
    QList<QUrl> m_droppedURLs;

    DashboardHeaderCard *m_header = nullptr;
    QVBoxLayout *m_healthSlot = nullptr;
    QWidget *m_healthCard = nullptr;
    UniversalDropZoneCard *m_dropZone = nullptr;
    StarredToolsSection *m_starred = nullptr;
    DashboardRecentItemsSection *m_recentItems = nullptr;
    QPointer<PinnedToolsEditor> m_pinnedEditor;
};
