#pragma once

#include <QPointer>
#include <QWidget>

class BatchDropHeader;
class MacCorrectionTaskModel;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class ToolSurfaceCard;

// The batch scan correction screen: a view over the application's one correction batch. Picks
// or drops page photos into it, sets the filter, lanes and output folder, starts and cancels
// runs, and shows every page's progress, the summary and the first output. It owns no run.
class MacDocumentScanCorrectionView final : public QWidget
{
    Q_OBJECT

public:
    // `history` is handed to the batch each time the screen shows; it must outlive the screen.
    MacDocumentScanCorrectionView(MacCorrectionTaskModel &model, ProcessingHistoryStore *history,
                                  QWidget *parent = nullptr);

    bool isDropTargeted() const { return m_isDropTargeted; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHero();
    ToolSurfaceCard *makeControlCard();
    ToolSurfaceCard *makeQueueCard();
    QWidget *makeActionArea();
    ToolSurfaceCard *makeSummaryCard();
    QWidget *makeErrorLine();

    void chooseFiles();
    void chooseFolder();
    void setDropTargeted(bool targeted);
    void refresh();

    MacCorrectionTaskModel &m_model;
    QPointer<ProcessingHistoryStore> m_history;
    bool m_showFileImporter = false;
    bool m_showDirectoryImporter = false;
    bool m_isDropTargeted = false;

    QButtonGroup *m_filterGroup = nullptr;
    QSpinBox *m_lanes = nullptr;
    QLabel *m_lanesLabel = nullptr;
    QPushButton *m_folder = nullptr;
    ToolSurfaceCard *m_queueCard = nullptr;
    BatchDropHeader *m_dropHeader = nullptr;
    QPushButton *m_clear = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_idleArea = nullptr;
    PrimaryToolActionButton *m_run = nullptr;
    QWidget *m_runningArea = nullptr;
    ToolSurfaceCard *m_summaryCard = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_reveal = nullptr;
    QWidget *m_errorLine = nullptr;
    QLabel *m_error = nullptr;
};
