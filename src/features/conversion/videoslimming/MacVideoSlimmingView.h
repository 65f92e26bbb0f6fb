#pragma once

#include <QPointer>
#include <QWidget>

class MacVideoTaskModel;
class ProcessingHistoryStore;
class PrimaryToolActionButton;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class ToolSurfaceCard;
class BatchDropHeader;

// The video slimming screen: a view over the application's one video batch. Picks or drops
// videos into it, sets quality, sound and lanes, starts and cancels runs, and shows every
// video's progress, the summary and the first output. It owns no run: leaving it stops nothing.
class MacVideoSlimmingView final : public QWidget
{
    Q_OBJECT

public:
    // `history` is handed to the batch each time the screen shows; it must outlive the screen.
    MacVideoSlimmingView(MacVideoTaskModel &model, ProcessingHistoryStore *history, QWidget *parent = nullptr);

    bool isDropTargeted() const { return m_isDropTargeted; }
    bool isShowingFileImporter() const { return m_showFileImporter; }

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
    void setDropTargeted(bool targeted);
    void refresh();
    void refreshQueue();

    MacVideoTaskModel &m_model;
    QPointer<ProcessingHistoryStore> m_history;
    bool m_showFileImporter = false;
    bool m_isDropTargeted = false;

    QButtonGroup *m_qualityGroup = nullptr;
    QCheckBox *m_mute = nullptr;
    QSpinBox *m_lanes = nullptr;
    QLabel *m_lanesLabel = nullptr;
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
