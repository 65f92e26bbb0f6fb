#pragma once

#include <QWidget>

class HealthLogModel;
class QVBoxLayout;

// The health log's trend card: the chart of the chosen metric with its pickers and legend.
class HealthTrendCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthTrendCard(HealthLogModel &model, QWidget *parent = nullptr);

    // From the store's entries as they are now.
    void rebuild();

private:
    QWidget *glucoseFilter(QWidget *parent);

    HealthLogModel &m_model;
    QVBoxLayout *m_sections = nullptr;
};
