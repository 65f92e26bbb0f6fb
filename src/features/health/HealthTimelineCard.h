#pragma once

#include <QWidget>

struct HealthEntry;
class HealthLogModel;
class HealthTimelineList;
class QLabel;

// The health log's timeline card: the count, the readings' list, and the delete confirmation.
class HealthTimelineCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthTimelineCard(HealthLogModel &model, QWidget *parent = nullptr);

    HealthTimelineList *timeline() const { return m_timeline; }
    void refresh();
    // The delete confirmation for `entry`; the answer comes from the message box.
    void askToDelete(const HealthEntry &entry);

private:
    HealthLogModel &m_model;
    QLabel *m_badge = nullptr;
    QWidget *m_emptyHint = nullptr;
    HealthTimelineList *m_timeline = nullptr;
};
