#pragma once

#include <QWidget>

#include <memory>

#include "features/organization/appuninstaller/AppUninstallerViewModel.h"
#include "features/organization/appuninstaller/MacAppUninstallerRegistration.h"

class QLabel;
class AppIconThumbnailView;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class ToolRefreshButton;

// The screen of the "mac-app-uninstaller" tool: the installed applications as cards with their
// leftovers, a confirmation, a progress overlay while one is removed and the result on top.
class MacAppUninstallerView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = MacAppUninstallerRegistration::id;

    explicit MacAppUninstallerView(QWidget *parent = nullptr);
    // A screen over a service of the caller's.
    explicit MacAppUninstallerView(AppUninstallerViewModel::Backend backend, QWidget *parent = nullptr);
    ~MacAppUninstallerView() override;

    AppUninstallerViewModel &model() { return *m_model; }
    // The uninstall button's action: asks, then runs the uninstall when confirmed.
    void requestUninstall(const InstalledAppItem &app);

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void refresh();
    void rebuildList();
    void refreshOverlay();
    void refreshResult();
    QWidget *buildCard(const InstalledAppItem &app);
    QWidget *buildResultCard(const UninstallResult &result);

    std::unique_ptr<MacAppUninstallerService> m_service;
    AppUninstallerViewModel *m_model = nullptr;
    bool m_loadedOnce = false;
    QWidget *m_loading = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressLabel = nullptr;
    QWidget *m_summary = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_sortButton = nullptr;
    ToolRefreshButton *m_refreshButton = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_overlay = nullptr;
    bool m_overlayShown = false;
    AppIconThumbnailView *m_overlayIcon = nullptr;
    QLabel *m_overlayTitle = nullptr;
    QLabel *m_overlayStep = nullptr;
    QWidget *m_resultLayer = nullptr;
    QString m_listSignature;
};
