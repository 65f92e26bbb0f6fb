#pragma once

#include <QWidget>

class HealthLogModel;
class QButtonGroup;

// The health log's metric picker: blood pressure, glucose or weight; locked while an entry is edited.
class HealthMetricPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthMetricPicker(HealthLogModel &model, QWidget *parent = nullptr);

    void refresh();

private:
    HealthLogModel &m_model;
    QButtonGroup *m_group = nullptr;
};
