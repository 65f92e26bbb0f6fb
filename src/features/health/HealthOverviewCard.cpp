/*
 * Builds the card's header once and fills the part below it anew on each rebuild, from a single
 * overview taken from the model. The range picker only writes 7 or 30 to the model; the statistics
 * follow when rebuild is called. An overview without data gives a hint, otherwise a two-column
 * grid of tiles, the verdict lines and a closing note.
 */
#include "features/health/HealthOverviewCard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthLogModel.h"
#include "shared/AppTheme.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToolScreenCanvas.h"

namespace {

// One statistic: its title, its value in the tile's colour and a detail line.
QWidget *statTile(const HealthStatTile &tile, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    // The style's selector uses this name, so ground and rounded corners stay on the frame and
    // don't pass to the labels inside it.
    frame->setObjectName(QStringLiteral("health-stat-tile"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#health-stat-tile { background: %1; border-radius: 13px; }")
                             .arg(HealthCardParts::colorName(AppTheme::canvas())));
    // A minimum set by hand replaces the one the layout works out from the labels, so a long value
    // can't force its column wider than the card allows.
    frame->setMinimumWidth(10);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(4);
    QLabel *title = HealthCardParts::plainLabel(frame, 11.5, AppTheme::mutedInk());
    title->setText(tile.title);
    layout->addWidget(title);
    QLabel *value = HealthCardParts::plainLabel(frame, 21, tile.tint, QFont::Bold);
    value->setObjectName(QStringLiteral("health-stat-value"));
    value->setWordWrap(false);
    value->setText(tile.value);
    layout->addWidget(value);
    QLabel *detail = HealthCardParts::plainLabel(frame, 10.5, AppTheme::mutedInk());
    detail->setText(tile.detail);
    // Room for two lines and 2 pixels of slack, measured in the label's own font: a line spacing
    // of 13 gives 28. Longer details are cut off there.
    detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 2);
    layout->addWidget(detail);
    // Keeps the texts at the top when the neighbouring tile in the row is taller.
    layout->addStretch(1);
    frame->setAccessibleName(QStringList {tile.title, tile.value, tile.detail}.join(QStringLiteral(", ")));
    return frame;
}

// A verdict or warning line: green, amber or red.
QLabel *verdictRow(const HealthVerdictRow &row, QWidget *parent)
{
    const QColor red = SystemColors::red();
    // Danger is tested first, so a row marked both danger and warning is red.
    const QColor text = row.isDanger ? red
        : row.isWarning              ? HealthCardParts::rgb(0.60, 0.30, 0.05)
                                     : HealthCardParts::rgb(0.06, 0.42, 0.36);
    // Chosen in the same order as the text colour. Warning and normal rows take a brighter shade
    // than their text, since only 9% of it remains in the ground.
    QColor ground = row.isDanger ? red
        : row.isWarning          ? HealthCardParts::rgb(0.88, 0.42, 0.08)
                                 : HealthCardParts::rgb(0.06, 0.55, 0.46);
    ground.setAlphaF(0.09f);
    QLabel *label = HealthCardParts::plainLabel(parent, 12.5, text, row.isDanger ? QFont::DemiBold : QFont::Normal);
    label->setObjectName(QStringLiteral("health-verdict"));
    label->setText(row.text);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 11px; padding: 11px; }")
                             .arg(HealthCardParts::colorName(text), HealthCardParts::colorName(ground)));
    return label;
}

} // namespace

HealthOverviewCard::HealthOverviewCard(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QWidget *card = this;
    QVBoxLayout *layout = HealthCardParts::cardLayout(card, QStringLiteral("health-overview"), 12);
    auto *header = new QHBoxLayout;
    QLabel *title = HealthCardParts::plainLabel(card, 14, AppTheme::ink(), QFont::Bold);
    title->setWordWrap(false);
    title->setText(AppLocalization::string("health.overview"));
    header->addWidget(title);
    header->addStretch(1);
    auto *picker = new QWidget(card);
    m_rangeGroup = HealthCardParts::segmentedPicker(QStringLiteral("health-range"),
        {AppLocalization::string("health.range.7"), AppLocalization::string("health.range.30")}, picker);
    picker->setFixedWidth(190);
    picker->setAccessibleName(AppLocalization::string("health.overview"));
    // Segment 0 is 7 and segment 1 is 30; rebuild maps the range back the same way.
    onSegmentChosen(m_rangeGroup, this, [this](int id) { m_model.setRange(id == 0 ? 7 : 30); });
    header->addWidget(picker);
    layout->addLayout(header);
    // The layout is what gets kept; its host widget is reached through parentWidget().
    m_sections = ToolScreenCanvas::section(new QWidget(card), 12);
    layout->addWidget(m_sections->parentWidget());
}

void HealthOverviewCard::rebuild()
{
    // A range other than 30 selects the first segment.
    HealthCardParts::check(m_rangeGroup, m_model.range() == 30 ? 1 : 0);

    // Cleared before anything is added, or each rebuild would stack its sections under the
    // previous ones.
    ToolScreenCanvas::discardSections(m_sections);
    QWidget *overviewHost = m_sections->parentWidget();
    const HealthOverview overview = m_model.overview();
    if (overview.isEmpty) {
        m_sections->addWidget(HealthCardParts::emptyHint(AppLocalization::string("health.empty"), overviewHost));
    } else {
        auto *gridHost = new QWidget(overviewHost);
        auto *grid = new QGridLayout(gridHost);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(9);
        // Fills row by row: tile 3 lands in row 1, column 1. With an odd number of tiles the last
        // row's right cell stays empty.
        for (int i = 0; i < overview.tiles.size(); ++i)
            grid->addWidget(statTile(overview.tiles.at(i), gridHost), i / 2, i % 2);
        // Equal stretch shares the width evenly, whatever the texts' lengths.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        m_sections->addWidget(gridHost);
        for (const HealthVerdictRow &row : overview.rows)
            m_sections->addWidget(verdictRow(row, overviewHost));
        QLabel *note = HealthCardParts::plainLabel(overviewHost, 11, AppTheme::mutedInk());
        note->setObjectName(QStringLiteral("health-overview-note"));
        note->setText(overview.note);
        m_sections->addWidget(note);
    }
}

#include "moc_HealthOverviewCard.cpp"
