#pragma once

#include <QPointer>
#include <QWidget>

class MacTaskCoordinator;
class BatchTaskModel;
class ProcessingHistoryStore;
class QVBoxLayout;

// The overview of the three long-running batches, with cancel, retry, clear and reveal.
class MacTaskCenterView final : public QWidget
{
    Q_OBJECT

public:
    // `history`, when given, is handed to the batches each time the center shows, so a retry can record.
    explicit MacTaskCenterView(
        MacTaskCoordinator &coordinator, QWidget *parent = nullptr, ProcessingHistoryStore *history = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *section(
        BatchTaskModel &model, const QString &headerKey, const QString &toolID, bool isPortrait, QWidget *parent);

    MacTaskCoordinator &m_coordinator;
    QVBoxLayout *m_sections = nullptr;
    QPointer<ProcessingHistoryStore> m_history;
};
