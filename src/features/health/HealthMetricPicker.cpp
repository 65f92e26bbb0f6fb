/*
 * Writes the chosen segment to the model as its metric, and on refresh selects the segment the
 * model holds. Segment ids are cast to and from HealthMetric, so the titles' order has to match
 * the enum's values.
 */
#include "features/health/HealthMetricPicker.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "core/localization/AppLocalization.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthLogModel.h"
#include "shared/components/SegmentedChoice.h"

HealthMetricPicker::HealthMetricPicker(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QWidget *picker = this;
    QStringList titles;
    for (const HealthMetric metric : HealthMetrics.allCases())
        titles << HealthLogModel::keyedText("health.metric.", HealthMetrics.rawValue(metric));
    m_group = HealthCardParts::segmentedPicker(QStringLiteral("health-metric"), titles, picker);
    picker->setAccessibleName(AppLocalization::string("health.metric"));
    onSegmentChosen(m_group, this, [this](int id) { m_model.setMetric(HealthMetric(id)); });
}

void HealthMetricPicker::refresh()
{
    // Read back from the model, so a metric set elsewhere shows here too.
    HealthCardParts::check(m_group, int(m_model.metric()));
    for (QAbstractButton *button : m_group->buttons())
        button->setEnabled(!m_model.editingEntry());
}

#include "moc_HealthMetricPicker.cpp"
