#pragma once

#include <QWidget>

#include "features/health/HealthLogModel.h"
#include "features/health/HealthLogRegistration.h"

class HealthDataCard;
class HealthEntryCard;
class HealthMetricPicker;
class HealthOverviewCard;
class HealthTimelineCard;
class HealthTimelineList;
class HealthTrendCard;
class QScrollArea;

// The health log tool: record blood pressure, glucose and weight, and list, correct and
// delete the readings. What it knows and does lives in its HealthLogModel; the screen stacks
// one widget per card and refreshes them from it.
class HealthLogView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *toolID = HealthLogRegistration::id;

    // On the shared store and bridge.
    explicit HealthLogView(QWidget *parent = nullptr);
    explicit HealthLogView(HealthLogModel *model, QWidget *parent = nullptr);
    ~HealthLogView() override;

    HealthLogModel &model() const { return *m_model; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *entryCard() const;
    HealthTimelineList *timeline() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The overview and trend cards, from the store's entries as they are now.
    void rebuildReview();
    void refresh();
    void scrollToEntryCard();

    HealthLogModel *m_model;
    QScrollArea *m_scroll = nullptr;
    HealthMetricPicker *m_metricPicker = nullptr;
    HealthEntryCard *m_entryCard = nullptr;
    HealthOverviewCard *m_overviewCard = nullptr;
    HealthTrendCard *m_trendCard = nullptr;
    HealthTimelineCard *m_timelineCard = nullptr;
    HealthDataCard *m_dataCard = nullptr;
};
