/*
 * Builds the health log's scrolling column of cards over one model and keeps them in step with it.
 * Signals from the model, its store and the HealthKit bridge end in two slots: refresh() for the
 * cards that follow inputs and state, and rebuildReview() for the overview and trend, tied to
 * entriesChanged and reviewChanged. The cards must exist before the signals are connected, because
 * both slots use them without a null check.
 */
#include "features/health/HealthLogView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolCategory.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthDataCard.h"
#include "features/health/HealthDisclaimerCard.h"
#include "features/health/HealthEntryCard.h"
#include "features/health/HealthMetricPicker.h"
#include "features/health/HealthOverviewCard.h"
#include "features/health/HealthReminderCard.h"
#include "features/health/HealthTimelineCard.h"
#include "features/health/HealthTimelineList.h"
#include "features/health/HealthTrendCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"

HealthLogView::HealthLogView(QWidget *parent)
    : HealthLogView(nullptr, parent)
{ }

HealthLogView::HealthLogView(HealthLogModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model ? model : new HealthLogModel(this))
{
    // A model without a parent is adopted and dies with the view; one that has a parent stays with
    // that owner and must outlive the view.
    if (m_model->parent() == nullptr)
        m_model->setParent(this);
    setWindowTitle(AppLocalization::string("health.title"));
    HealthLogModel::removeEarlierExports();

    auto [content, outer] = ToolScreenCanvas::content(this, {}, 0, QStringLiteral("health-log-content"));
    // A column of at most 760 points, centred.
    auto *columnHost = new QWidget(content);
    // The 20 point margins on either side lie inside the host, so 800 leaves 760 for the cards.
    columnHost->setMaximumWidth(760 + 40);
    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(20, 20, 20, 120);
    column->setSpacing(18);
    auto *centring = new QHBoxLayout;
    // The zero stretches let the host take the width first; only what exceeds its maximum goes to
    // the sides, so a row of 1000 leaves 100 on each.
    centring->addStretch(0);
    centring->addWidget(columnHost, 1);
    centring->addStretch(0);
    outer->addLayout(centring);
    outer->addStretch(1);

    column->addWidget(new ToolScreenHero(QStringLiteral("health.title"), QStringLiteral("health.subtitle"),
        QStringLiteral("waveform.path.ecg"), ToolCategory::health, std::nullopt, columnHost));
    column->addWidget(new HealthDisclaimerCard);
    m_metricPicker = new HealthMetricPicker(*m_model);
    column->addWidget(m_metricPicker);
    m_entryCard = new HealthEntryCard(*m_model);
    column->addWidget(m_entryCard);
    m_overviewCard = new HealthOverviewCard(*m_model);
    column->addWidget(m_overviewCard);
    m_trendCard = new HealthTrendCard(*m_model);
    column->addWidget(m_trendCard);
    m_timelineCard = new HealthTimelineCard(*m_model);
    column->addWidget(m_timelineCard);
    // This card works on the scheduler instead of the model, and refresh() does not reach it, so
    // no pointer is kept.
    column->addWidget(new HealthReminderCard(m_model->reminders(), columnHost));
    m_dataCard = new HealthDataCard(*m_model);
    column->addWidget(m_dataCard);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToolScreenCanvas::fill(this, m_scroll);

    // The current row of the timeline is scrolled into view.
    HealthTimelineList *list = timeline();
    // Bound to the selection model the list has now; giving the list another model later would
    // replace it and leave this connection behind.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, list](const QModelIndex &index) {
        if (index.isValid()) {
            const QRect row = list->visualRect(index);
            // visualRect() answers in viewport coordinates, while ensureVisible() expects those of
            // the scrolled widget. The margin counts from the row's centre: a row 40 high centred
            // at 500 brings 460 to 540 into view.
            const QPoint centre = list->viewport()->mapTo(m_scroll->widget(), row.center());
            m_scroll->ensureVisible(centre.x(), centre.y(), 0, row.height());
        }
    });
    connect(&m_model->healthKit(), &HealthKitService::stateChanged, this, &HealthLogView::refresh);
    connect(&m_model->store(), &HealthStore::lastErrorChanged, this, &HealthLogView::refresh);
    connect(m_model, &HealthLogModel::changed, this, &HealthLogView::refresh);
    connect(m_model, &HealthLogModel::editStarted, this, &HealthLogView::scrollToEntryCard);
    connect(&m_model->store(), &HealthStore::entriesChanged, this, &HealthLogView::refresh);
    connect(m_model, &HealthLogModel::reviewChanged, this, &HealthLogView::rebuildReview);
    connect(&m_model->store(), &HealthStore::entriesChanged, this, &HealthLogView::rebuildReview);
    // The signals report only later changes, so the first fill is done by hand.
    refresh();
    rebuildReview();
}

HealthLogView::~HealthLogView()
{
    // The window's teardown (focus leaving an input as it hides) must not reach the model.
    for (QLineEdit *input : m_entryCard->findChildren<QLineEdit *>())
        input->removeEventFilter(m_entryCard);
}

QWidget *HealthLogView::entryCard() const
{
    return m_entryCard;
}

HealthTimelineList *HealthLogView::timeline() const
{
    return m_timelineCard->timeline();
}

void HealthLogView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Comes before the refresh so that the cards show the session this call leaves behind.
    m_model->applySessionIfNeeded();
    refresh();
}

void HealthLogView::refresh()
{
    m_metricPicker->refresh();
    m_entryCard->refresh();
    m_dataCard->refresh();
    m_timelineCard->refresh();
}

void HealthLogView::rebuildReview()
{
    m_overviewCard->rebuild();
    m_trendCard->rebuild();
}

void HealthLogView::scrollToEntryCard()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Measured within the scrolled widget, so the result does not depend on the current scroll
    // position.
    const int top = m_entryCard->mapTo(m_scroll->widget(), QPoint()).y();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // With no start value set, the bar moves from where it stands. The target is clamped to the
    // bar's range: a card at 900 with a maximum of 600 stops at 600.
    animation->setEndValue(qBound(bar->minimum(), top, bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_HealthLogView.cpp"
