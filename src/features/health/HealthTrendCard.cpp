/*
 * Fills the trend card from the model: a title with the unit, a picker that depends on the metric,
 * then either an empty notice or a chart with legend and caption. The constructor only prepares an
 * empty section column; rebuild() clears and refills it, so the card has no content until that
 * first call. The pickers write the user's choice to the model and do not redraw anything here, so
 * a new choice shows at the next rebuild().
 */
#include "features/health/HealthTrendCard.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthMetricChart.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"

HealthTrendCard::HealthTrendCard(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout *layout = HealthCardParts::cardLayout(this, QStringLiteral("health-trend"), 10);
    // The sections sit on a child widget of their own, which rebuild() reaches through
    // parentWidget() and uses as the parent for new content.
    m_sections = ToolScreenCanvas::section(new QWidget(this), 10);
    layout->addWidget(m_sections->parentWidget());
}

void HealthTrendCard::rebuild()
{
    // The old sections go first, since everything below is created anew and would otherwise pile
    // up under them. The card keeps no pointers to single labels or pickers, so none can dangle
    // afterwards.
    ToolScreenCanvas::discardSections(m_sections);
    QWidget *trendHost = m_sections->parentWidget();
    // One trend is taken for the whole pass, so the unit, points, legend and caption belong to the
    // same reading of the model.
    const HealthTrend trend = m_model.trend();
    auto *titleRow = new QHBoxLayout;
    QLabel *title = HealthCardParts::plainLabel(trendHost, 14, AppTheme::ink(), QFont::Bold);
    title->setWordWrap(false);
    title->setText(AppLocalization::string("health.trend"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    QLabel *unit = HealthCardParts::plainLabel(trendHost, 11, AppTheme::mutedInk(), QFont::Medium);
    unit->setObjectName(QStringLiteral("health.trend.unit"));
    unit->setWordWrap(false);
    unit->setText(trend.unit);
    titleRow->addWidget(unit);
    auto *titleHost = new QWidget(trendHost);
    titleRow->setContentsMargins(0, 0, 0, 0);
    // The labels were created on trendHost; setLayout() makes them children of titleHost, because
    // Qt hands a layout's widgets to the widget it is installed on.
    titleHost->setLayout(titleRow);
    m_sections->addWidget(titleHost);

    if (m_model.metric() == HealthMetric::bloodPressure) {
        auto *picker = new QWidget(trendHost);
        // The order of the titles matters: id 0 is blood pressure and id 1 is pulse, as both the
        // check and the handler below assume.
        QButtonGroup *group = HealthCardParts::segmentedPicker(QStringLiteral("health.trend.metric"),
            {AppLocalization::string("health.metric.bloodPressure"), AppLocalization::string("health.pulse")}, picker);
        picker->setAccessibleName(AppLocalization::string("health.trend.metric"));
        // The current choice is checked before the handler is connected, so restoring it cannot
        // call back into the model.
        HealthCardParts::check(group, m_model.showPulseTrend() ? 1 : 0);
        onSegmentChosen(group, this, [this](int id) { m_model.setShowPulseTrend(id == 1); });
        m_sections->addWidget(picker);
    } else if (m_model.metric() == HealthMetric::bloodGlucose) {
        m_sections->addWidget(glucoseFilter(trendHost), 0, Qt::AlignLeft);
    }

    // This test comes after the picker was added, so a timing filter that leaves no points can
    // still be changed from the empty card.
    if (trend.points.isEmpty()) {
        QLabel *empty = HealthCardParts::plainLabel(trendHost, 12.5, AppTheme::mutedInk());
        empty->setObjectName(QStringLiteral("health.trend.empty"));
        empty->setText(AppLocalization::string("health.trend.empty"));
        empty->setContentsMargins(0, 20, 0, 20);
        m_sections->addWidget(empty);
        return;
    }
    // The margins are left, top, right and bottom, in that order.
    auto *chart = new HealthMetricChart(trend.points, trend.showsSecondary, trend.minimumSpan,
        HealthReview::primaryColor(), HealthReview::secondaryColor(), QMarginsF(34, 12, 8, 22), trendHost);
    chart->setObjectName(QStringLiteral("health.trend.chart"));
    chart->setAccessibleName(AppLocalization::string("health.trend"));
    chart->setAccessibleDescription(
        AppLocalization::plural(QStringLiteral("health.count.format"), trend.points.size()));
    m_sections->addWidget(chart);
    auto *legendHost = new QWidget(trendHost);
    auto *legend = new QHBoxLayout(legendHost);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(14);
    for (const auto &[color, label] : trend.legend) {
        auto *item = new QHBoxLayout;
        item->setSpacing(5);
        auto *dot = new QLabel(legendHost);
        // The dot is painted as 14 by 14 raw pixels; the ratio of 2.0 set afterwards makes it 7 by
        // 7 points on screen. Setting the ratio before painting would scale the painter too, and
        // the ellipse would overrun the pixmap.
        QPixmap circle(QSize(14, 14));
        circle.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the pixmap before
            // the label takes it.
            QPainter painter(&circle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(0, 0, 14, 14));
        }
        circle.setDevicePixelRatio(2.0);
        dot->setPixmap(circle);
        item->addWidget(dot);
        QLabel *text = HealthCardParts::plainLabel(legendHost, 11, AppTheme::mutedInk());
        text->setWordWrap(false);
        text->setText(label);
        item->addWidget(text);
        legend->addLayout(item);
    }
    legend->addStretch(1);
    m_sections->addWidget(legendHost);
    QLabel *caption = HealthCardParts::plainLabel(trendHost, 11, AppTheme::mutedInk());
    caption->setObjectName(QStringLiteral("health.trend.caption"));
    caption->setText(trend.caption);
    m_sections->addWidget(caption);
}

// Builds the button that names the current glucose timing and opens a menu to change it. A timing
// of nullopt stands for all entries, both in the label and in the menu's first action.
QWidget *HealthTrendCard::glucoseFilter(QWidget *parent)
{
    auto *filter = new QToolButton(parent);
    filter->setObjectName(QStringLiteral("health.trend.glucoseFilter"));
    filter->setPopupMode(QToolButton::InstantPopup);
    filter->setCursor(Qt::PointingHandCursor);
    // The style's own menu arrow is hidden because the chevron label below takes its place.
    filter->setStyleSheet(QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    const std::optional<GlucoseTiming> timing = m_model.glucoseTrendTiming();
    const QString name = timing ? HealthLogModel::keyedText("health.glucose.timing.", GlucoseTimings.rawValue(*timing))
                                : AppLocalization::string("health.trend.all");
    QLabel *label = HealthCardParts::plainLabel(filter, 12, AppTheme::ink(), QFont::DemiBold);
    label->setWordWrap(false);
    label->setText(name);
    // The labels lie on top of the button, so they must let mouse events through or a click on the
    // text would not open the menu.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    QLabel *chevron = HealthCardParts::plainLabel(filter, 12, AppTheme::ink());
    chevron->setPixmap(SystemSymbols::tinted(QStringLiteral("chevron.down"), 12, AppTheme::ink(), devicePixelRatioF()));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    // QToolButton works out its size from its own text and icon, which are not set here, so the
    // size comes from the layout. This has to follow the adding of both labels.
    filter->setFixedSize(row->sizeHint());
    filter->setAccessibleName(name);
    // The menu is a child of the button and is destroyed with it.
    auto *menu = new QMenu(filter);
    connect(menu->addAction(AppLocalization::string("health.trend.all")), &QAction::triggered, this,
        [this] { m_model.setGlucoseTrendTiming(std::nullopt); });
    // The timing is captured by value, so each action keeps its own after the loop has moved on.
    for (const GlucoseTiming each : GlucoseTimings.allCases())
        connect(menu->addAction(HealthLogModel::keyedText("health.glucose.timing.", GlucoseTimings.rawValue(each))),
            &QAction::triggered, this, [this, each] { m_model.setGlucoseTrendTiming(each); });
    filter->setMenu(menu);
    return filter;
}

#include "moc_HealthTrendCard.cpp"
