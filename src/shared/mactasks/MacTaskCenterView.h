#pragma once

#include <QWidget>

class MacTaskCoordinator;
class MacBatchTaskModel;
class QVBoxLayout;

// The overview of the three long-running batches, with cancel, retry, clear and reveal.
class MacTaskCenterView final : public QWidget
{
    Q_OBJECT

public:
    explicit MacTaskCenterView(MacTaskCoordinator &coordinator, QWidget *parent = nullptr);

private:
    void rebuild();
    QWidget *section(MacBatchTaskModel &model, const QString &headerKey, const QString &toolID, bool isPortrait,
                     QWidget *parent);

    MacTaskCoordinator &m_coordinator;
    QVBoxLayout *m_sections = nullptr;
};
