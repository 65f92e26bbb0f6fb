#pragma once

#include <QWidget>

#include "features/organization/largefiles/LargeFileDiscoveryRegistration.h"
#include "features/organization/largefiles/LargeFileDiscoveryState.h"

class LargeFileListModel;
class LargeFileListView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The screen of "large-file-discovery": a folder or quick target is walked for files of 10 MiB
// and more, which are listed largest first with kind, size-tier and age filters, and the
// selected ones go to the trash after a confirmation. The state lives in
// LargeFileDiscoveryState; this draws it.
class LargeFileDiscoveryView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(LargeFileDiscoveryRegistration::id);

    explicit LargeFileDiscoveryView(QWidget *parent = nullptr, LargeFileScan::Hooks hooks = {});
    ~LargeFileDiscoveryView() override;

    LargeFileDiscoveryState &state() { return *m_state; }
    // Opens the folder picker.
    void choosePicker();
    // Asks for confirmation, then moves the selection to the trash.
    void requestDelete();

    QSize sizeHint() const override { return {900, 900}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshSelection();
    void refreshWaiting();
    void placeBanner();
    QWidget *buildFolderCard();
    QWidget *buildScanningCard();
    QWidget *buildSummaryCard();
    QWidget *buildRescanRow();
    QWidget *buildFiltersCard();
    QWidget *buildQuickSelectBar();
    QWidget *buildFileList();
    QWidget *buildBanner();

    LargeFileDiscoveryState *m_state = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QWidget *m_folderCardHost = nullptr;
    QVBoxLayout *m_folderCardLayout = nullptr;
    QWidget *m_summary = nullptr;
    QHBoxLayout *m_summaryLayout = nullptr;
    QLabel *m_displayCount = nullptr;
    LargeFileListModel *m_listModel = nullptr;
    LargeFileListView *m_list = nullptr;
    QPushButton *m_deleteBar = nullptr;
    QWidget *m_banner = nullptr;
};
