#pragma once

#include <QWidget>

class HealthLogModel;
class QButtonGroup;
class QVBoxLayout;

// The health log's overview card: the window picker, the statistics and the verdicts.
class HealthOverviewCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthOverviewCard(HealthLogModel &model, QWidget *parent = nullptr);

    // From the store's entries as they are now.
    void rebuild();

private:
    HealthLogModel &m_model;
    QButtonGroup *m_rangeGroup = nullptr;
    QVBoxLayout *m_sections = nullptr;
};
