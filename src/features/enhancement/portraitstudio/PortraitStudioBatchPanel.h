#pragma once

#include <QStringList>
#include <QWidget>

class InlineErrorCard;
class PortraitStudioController;
class PrimaryToolActionButton;
class ProcessingResultCard;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

// The batch card of the portrait studio's column: the selected person's edit and the photo's
// lighting over every queued photo, with the run's status, cancel, retry and results. Shown from
// two queued photos; reads the controller and its task model.
class PortraitStudioBatchPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit PortraitStudioBatchPanel(PortraitStudioController &controller, QWidget *parent = nullptr);

    void refresh();

private:
    void showOutputs(const QStringList &outputs);

    PortraitStudioController &m_controller;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_cancel = nullptr;
    PrimaryToolActionButton *m_start = nullptr;
    QToolButton *m_retry = nullptr;
    InlineErrorCard *m_error = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    ProcessingResultCard *m_results = nullptr;
    QStringList m_shownOutputs;
};
