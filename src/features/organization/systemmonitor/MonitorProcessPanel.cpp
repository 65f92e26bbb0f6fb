/*
 * Builds the ranked process list once and then refreshes it in place from each state passed to
 * MonitorProcessPanel::update. State flows one way: update sets the controls with their signals
 * blocked, ranks and filters the processes, matches them to rows by pid and hands each row its
 * process. User input flows back only through the MonitorProcessActions callbacks, which are
 * tested before each call, so an unset one does nothing. A row redraws its summary at every update
 * but rebuilds its detail panel only when the text or choices in that panel change. The rows share
 * the panel's own copy of the actions by reference.
 */
#include "features/organization/systemmonitor/MonitorProcessPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MonitorLists.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "core/services/system/ProcessSampler.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/RowActionName.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolSurfaceCard.h"

using namespace DashboardWidgets;

namespace {

// Several categories share one tint group, so the colour follows the group. The neutral group, and
// a value outside the enumeration, reach the cyan after the switch; without a default case a
// compiler can warn when a new group is left out.
QColor tint(ProcessCategory category)
{
    switch (ProcessCategories::tintGroup(category)) {
    case ProcessTintGroup::web:
        return blue();
    case ProcessTintGroup::developer:
        return purple();
    case ProcessTintGroup::social:
        return green();
    case ProcessTintGroup::office:
        return orange();
    case ProcessTintGroup::ai:
        return QColor::fromRgbF(0.35f, 0.34f, 0.84f);
    case ProcessTintGroup::media:
        return QColor::fromRgbF(1.0f, 0.18f, 0.33f);
    case ProcessTintGroup::system:
        return secondary();
    case ProcessTintGroup::neutral:
        break;
    }
    return cyan();
}

// The layout comes back without a parent, so the caller must put it into another layout or a
// widget, which then owns it. The margins are cleared because a layout set directly on a widget,
// as for the sort segments, would otherwise take the style's margins.
QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The summary line: its labels under a flat button that covers them, so the whole line is one
// button with the labels laid out as they want.
class SummaryLine final : public QWidget
{
public:
    explicit SummaryLine(QWidget *parent)
        : QWidget(parent)
        , button(new QPushButton(this))
    { }
    // Created before the labels, which the row adds to this widget afterwards; MonitorProcessRow
    // keeps the pointer as m_summary and connects the click to it.
    QPushButton *button;

protected:
    // The button is in no layout, so it has to follow the size by hand. It is raised because
    // children made after it are stacked above it, and the labels would then lie between the
    // pointer and the button.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        button->setGeometry(rect());
        button->raise();
    }
};

} // namespace

// Creates the fixed parts: titles, sort segments, search field, checkbox and an empty list. Rows
// appear only with the first call to update.
MonitorProcessPanel::MonitorProcessPanel(MonitorProcessActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("monitor.section.processes"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ToolSurfaceCard(orange(), this);
    outer->addWidget(card);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);

    QHBoxLayout *header = row(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(text(AppLocalization::string("monitor.processes.title"), 15, QFont::Bold, AppTheme::ink(), card));
    QLabel *subtitle
        = text(AppLocalization::string("monitor.processes.subtitle"), 11, QFont::Normal, AppTheme::mutedInk(), card);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    header->addWidget(
        text(AppLocalization::string("monitor.processes.sort"), 11, QFont::Normal, AppTheme::mutedInk(), card));
    auto *segments = new QWidget(card);
    segments->setObjectName(QStringLiteral("monitor.processes.sort"));
    segments->setFixedWidth(190);
    QHBoxLayout *segmentRow = row(0);
    segments->setLayout(segmentRow);
    // The button ids are the sort values given to the action and compared in update: 0 for memory,
    // 1 for CPU.
    m_sort = new QButtonGroup(this);
    m_sort->setExclusive(true);
    const char *options[] = {"monitor.processes.sort.memory", "monitor.processes.sort.cpu"};
    for (int id = 0; id < 2; ++id) {
        auto *button = new QPushButton(AppLocalization::string(options[id]), segments);
        button->setObjectName(QStringLiteral("monitor.processes.sort.%1").arg(id));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::sized(11, QFont::Medium));
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; padding: 5px 6px; "
                           "border-radius: 6px; } QPushButton:checked { background: white; color: %1; "
                           "font-weight: 600; }")
                .arg(AppTheme::ink().name(), AppTheme::rgba(primary(), 15)));
        m_sort->addButton(button, id);
        segmentRow->addWidget(button, 1);
    }
    // Checked before the handler is attached, so building the panel does not report a sort choice.
    m_sort->button(0)->setChecked(true);
    onSegmentChosen(m_sort, this, [this](int id) {
        if (m_actions.sort)
            m_actions.sort(id);
    });
    header->addWidget(segments);
    layout->addLayout(header);

    QHBoxLayout *controls = row(10);
    const MonitorPanels::SearchField search = MonitorPanels::searchField(
        QStringLiteral("monitor.processes.search"), AppLocalization::string("monitor.processes.search.placeholder"), 6,
        [this](const QString &value) {
            if (m_actions.search)
                m_actions.search(value);
        },
        card);
    QWidget *field = search.box;
    m_search = search.field;
    m_clear = search.clear;
    controls->addWidget(field, 1);
    m_regularOnly = new QCheckBox(AppLocalization::string("monitor.processes.regular-only"), card);
    m_regularOnly->setObjectName(QStringLiteral("monitor.processes.regular-only"));
    m_regularOnly->setFont(ComponentFont::sized(11, QFont::Normal));
    m_regularOnly->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 12px; border-radius: 6px; "
                                                "background: %1; } QCheckBox::indicator:checked { background: %2; }")
                                     .arg(AppTheme::rgba(primary(), 40), green().name()));
    // The toggled signal also fires when code changes the box, not just on a click, which is why
    // update blocks the signals while it copies the state in.
    connect(m_regularOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (m_actions.regularAppsOnly)
            m_actions.regularAppsOnly(on);
    });
    controls->addWidget(m_regularOnly);
    layout->addLayout(controls);

    m_list = new QVBoxLayout;
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    layout->addLayout(m_list);
    m_empty = text(AppLocalization::string("monitor.processes.empty"), 11, QFont::Normal, AppTheme::mutedInk(), card);
    m_empty->setObjectName(QStringLiteral("monitor.processes.empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 24);
    // Hidden until an update finds nothing to list, so the message does not show before the first
    // state arrives.
    m_empty->hide();
    layout->addWidget(m_empty);
}

QList<MonitorProcessRow *> MonitorProcessPanel::rows() const
{
    return m_order;
}

// Brings the controls and rows in line with the state, reusing widgets wherever it can. Process
// ids should be unique in the list, since m_rows holds one row for each pid.
void MonitorProcessPanel::update(const MonitorProcessState &state)
{
    // A sortBy of 0 selects the first segment and any other value the second, so an unexpected
    // number still finds a button.
    if (m_sort->checkedId() != (state.sortBy == 0 ? 0 : 1)) {
        // Without the blocker the change would come back as if the user had chosen a segment, and
        // the sort action would run in the middle of an update.
        const QSignalBlocker blocker(m_sort);
        m_sort->button(state.sortBy == 0 ? 0 : 1)->setChecked(true);
    }
    // Compared first because setText moves the cursor to the end and clears the undo history,
    // which would disturb someone typing whenever a new sample arrives.
    if (m_search->text() != state.searchText) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(state.searchText);
    }
    // Set on every update from the state itself, since the blocked setText above sends no
    // textChanged signal for others to react to.
    m_clear->setVisible(!state.searchText.isEmpty());
    if (m_regularOnly->isChecked() != state.regularAppsOnly) {
        const QSignalBlocker blocker(m_regularOnly);
        m_regularOnly->setChecked(state.regularAppsOnly);
    }

    const QList<ProcessMemoryInfo> shown
        = MonitorLists::rankedProcesses(state.processes, state.searchText, state.regularAppsOnly, state.sortBy);
    // Rows of processes gone from the list take the new ones: showing a new row lays the whole
    // screen out again, row by row. A row holding the focus or its open panel is not reused.
    QSet<qint32> shownIds;
    for (const ProcessMemoryInfo &process : shown)
        shownIds.insert(process.id);
    // The window's own focus widget is asked for, as it stays known while another window is
    // active; the application's focus widget would be null then and a focused row could be reused.
    const QWidget *focus = window()->focusWidget();
    QList<MonitorProcessRow *> spare;
    // Rows put in spare also leave m_rows, so the lookup below cannot find them under their old
    // pid. Gone rows that are expanded or hold the focus stay in m_rows and are removed further
    // down instead of being given to another process.
    for (MonitorProcessRow *gone : std::as_const(m_order)) {
        const qint32 pid = gone->process().id;
        if (!shownIds.contains(pid) && !gone->isExpanded() && !(focus && gone->isAncestorOf(focus))) {
            spare.append(gone);
            m_rows.remove(pid);
        }
    }
    QHash<qint32, MonitorProcessRow *> kept;
    QList<MonitorProcessRow *> order;
    // Each process takes its own row first, then a spare one, and only then a new one. If the rows
    // were 10, 20 and 30 and the list is now 20 and 40, then 20 keeps its row, 40 takes the row of
    // 10, and the row of 30 is left over.
    for (const ProcessMemoryInfo &process : shown) {
        MonitorProcessRow *processRow = m_rows.take(process.id);
        if (!processRow && !spare.isEmpty())
            processRow = spare.takeFirst();
        if (!processRow)
            processRow = new MonitorProcessRow(m_actions, this);
        // Must run for reused rows too: until then a spare row still carries the previous process,
        // and its buttons would act on that one.
        processRow->update(process, state);
        kept.insert(process.id, processRow);
        order.append(processRow);
    }
    // Gone from the list: later, as the click that led here may come from inside the row.
    spare.append(m_rows.values());
    // By now spare holds the unused spares and whatever was left in m_rows. They are hidden at
    // once because deleteLater waits for the event loop, and until then they would still be drawn.
    for (MonitorProcessRow *gone : std::as_const(spare)) {
        m_list->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // Replaces the old map as a whole, so no pointer to a row awaiting deletion remains in it.
    m_rows = kept;
    // The lists compare row pointers, not pids. When process 40 takes over the row of 10 at the
    // same place, both lists are equal and the layout is left alone; a changed ranking or a new
    // row makes them differ.
    if (order != m_order) {
        for (MonitorProcessRow *processRow : order)
            m_list->removeWidget(processRow);
        // Adding a row to the layout also moves it under the widget that holds m_empty, which
        // stackUnder needs, as it works only between siblings. Each row goes directly below
        // m_empty and thus above the rows before it, so the stacking ends up in list order.
        for (MonitorProcessRow *processRow : order) {
            m_list->addWidget(processRow);
            // The children's order is the order a screen reader reads them in: the shown one.
            processRow->stackUnder(m_empty);
        }
    }
    // A child widget made after its parent is on screen starts hidden and needs an explicit show.
    // Rows already shown are skipped.
    for (MonitorProcessRow *processRow : order) {
        if (processRow->isHidden())
            processRow->show();
    }
    m_order = order;
    m_empty->setVisible(order.isEmpty());
}

// Keeps a reference to the actions, not a copy, so the object passed must live as long as the row
// can be clicked; the panel passes its own member. The labels stay blank until the first update.
MonitorProcessRow::MonitorProcessRow(const MonitorProcessActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("monitor.process.row"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *card = MonitorPanels::backdrop(QColor(0xF2, 0xF2, 0xF7), 10, this);
    outer->addWidget(card);
    // Holds the summary line, the divider and, while the row is expanded, the details, in that
    // order. rebuildDetails appends to it and removes from it.
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(0, 0, 0, 0);
    m_card->setSpacing(0);

    auto *summaryLine = new SummaryLine(card);
    m_summary = summaryLine->button;
    m_summary->setObjectName(QStringLiteral("monitor.process.summary"));
    m_summary->setFlat(true);
    m_summary->setCursor(Qt::PointingHandCursor);
    m_summary->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    auto *line = new QHBoxLayout(summaryLine);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    m_icon = new QLabel(summaryLine);
    m_icon->setFixedSize(34, 34);
    m_icon->setAlignment(Qt::AlignCenter);
    line->addWidget(m_icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QHBoxLayout *first = row(8);
    m_title = text(QString(), 13, QFont::DemiBold, AppTheme::ink(), summaryLine);
    m_title->setObjectName(QStringLiteral("monitor.process.title"));
    first->addWidget(m_title);
    m_badge = text(QString(), 10, QFont::Medium, AppTheme::ink(), summaryLine);
    m_badge->setObjectName(QStringLiteral("monitor.process.category"));
    first->addWidget(m_badge);
    first->addStretch(1);
    titles->addLayout(first);
    // Has to come from limitedText: update casts this pointer to LineLimitedLabel without a check
    // in order to set the full text.
    m_insight = limitedText(QString(), 1, 11, QFont::Normal, AppTheme::mutedInk(), summaryLine);
    m_insight->setObjectName(QStringLiteral("monitor.process.insight"));
    titles->addWidget(m_insight);
    line->addLayout(titles, 1);
    auto *figures = new QVBoxLayout;
    figures->setSpacing(2);
    m_memory = text(QString(), 13, QFont::Bold, AppTheme::ink(), summaryLine);
    m_memory->setObjectName(QStringLiteral("monitor.process.memory"));
    m_memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(m_memory);
    QHBoxLayout *cpuLine = row(3);
    cpuLine->addStretch(1);
    m_cpuLabel = text(QStringLiteral("CPU"), 9, QFont::DemiBold, AppTheme::mutedInk(), summaryLine);
    m_cpuLabel->setObjectName(QStringLiteral("monitor.process.cpu-label"));
    cpuLine->addWidget(m_cpuLabel);
    m_cpu = text(QString(), 10, QFont::Bold, AppTheme::mutedInk(), summaryLine);
    m_cpu->setObjectName(QStringLiteral("monitor.process.cpu"));
    cpuLine->addWidget(m_cpu);
    figures->addLayout(cpuLine);
    line->addLayout(figures);
    m_chevron = new QLabel(summaryLine);
    m_chevron->setObjectName(QStringLiteral("monitor.process.chevron"));
    line->addWidget(m_chevron);
    // The row does not expand itself. It reports the click, and m_expanded changes only when a
    // later state names this pid in expandedProcessID.
    connect(m_summary, &QPushButton::clicked, this, [this] {
        if (m_actions.toggle)
            m_actions.toggle(m_process);
    });
    m_card->addWidget(summaryLine);
    m_divider = new QWidget(card);
    m_divider->setFixedHeight(1);
    m_divider->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 15);"));
    m_divider->hide();
    m_card->addWidget(m_divider);
}

// Shows a process, whether the same one with new figures or another one when the row is reused.
// Comparisons with the old process come first, then m_process and m_expanded are replaced, and
// rebuildDetails runs last because it reads both.
void MonitorProcessRow::update(const ProcessMemoryInfo &process, const MonitorProcessState &state)
{
    const QColor color = tint(process.category);
    // The tile and badge depend only on the symbol and the category, so a sample that changes just
    // the figures skips the painting. m_hasProcess forces the first drawing, when m_process is
    // still a default value that could happen to match.
    if (!m_hasProcess || process.iconSystemImage != m_process.iconSystemImage
        || process.category != m_process.category) {
        // The pixmap is made in device pixels but painted in logical ones: at a ratio of 2 it has
        // 68 by 68 pixels, while the coordinates below still run from 0 to 34.
        const qreal ratio = devicePixelRatioF();
        QPixmap tile(QSize(34, 34) * ratio);
        tile.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, and the corners outside the rounded tile are never
        // painted, so it is cleared first.
        tile.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is given to the label.
            QPainter painter(&tile);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(color, 0.12));
            painter.drawRoundedRect(QRectF(0, 0, 34, 34), 8, 8);
            // An offset of 9 centres the symbol of 16 in the tile of 34: (34 - 16) / 2 = 9.
            painter.drawPixmap(QPointF(9, 9), SystemSymbols::tinted(process.iconSystemImage, 16, color, ratio));
        }
        m_icon->setPixmap(tile);
        m_badge->setText(AppLocalization::string(ProcessCategories::localizationKey(process.category)));
        m_badge->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 7px; padding: 1px 6px; }")
                .arg(color.name(), AppTheme::rgba(color, 31)));
    }
    m_title->setText(process.displayName);
    // The label shapes its lines from its whole text, kept apart from the shown one.
    static_cast<LineLimitedLabel *>(m_insight)->setFullText(process.aiInsight);
    // An empty text hides the label, so it takes no height and the title has the space to itself.
    m_insight->setVisible(!process.aiInsight.isEmpty());
    m_memory->setText(MonitorTexts::memoryBytes(process.residentBytes));
    const QColor cpuColor = MonitorLists::isCpuHighlighted(process.cpuPercent) ? orange() : AppTheme::mutedInk();
    setTextColor(m_cpuLabel, cpuColor);
    setTextColor(m_cpu, cpuColor);
    // The readiness flag goes in with the figure, so that a value read before CPU sampling is
    // ready can be told from a measured one.
    m_cpu->setText(MonitorLists::cpuFigure(process.cpuPercent, state.isProcessCpuReady));
    if (m_cpu->property("textColor").value<QColor>() != cpuColor) {
        m_cpu->setProperty("textColor", cpuColor);
        m_cpuLabel->setProperty("textColor", cpuColor);
    }
    m_process = process;
    m_hasProcess = true;
    // An empty optional equals no pid, so with nothing expanded in the state this is false for
    // every row.
    m_expanded = state.expandedProcessID == process.id;
    // The button covering the line has no text of its own, so this name is what a screen reader
    // can say for it. It is set only when it differs, as setting it can announce a change.
    if (m_summary->accessibleName() != process.displayName)
        m_summary->setAccessibleName(process.displayName);
    // A new picture lays the row out again: set only when it changes.
    const QString chevron = m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    const QColor chevronColor = AppTheme::mutedInk();
    if (chevron != m_chevronSymbol || chevronColor != m_chevronColor) {
        setSymbol(m_chevron, chevron, 10, chevronColor);
        m_chevronSymbol = chevron;
        m_chevronColor = chevronColor;
    }
    m_divider->setVisible(m_expanded);
    rebuildDetails(state);
}

// Creates, keeps or removes the detail panel according to m_expanded and a key made of what the
// panel shows. Memory and CPU figures are not in the key, so ordinary samples leave the panel and
// its focused button alone.
void MonitorProcessRow::rebuildDetails(const MonitorProcessState &state)
{
    const bool canEnd = ProcessSampler::canTerminateProcess(m_process.id, m_process.category);
    // Anything new that the panel shows must be added here, or it will go stale. The null
    // character between the parts keeps "ab" with "c" apart from "a" with "bc", and "-" tells an
    // unknown cache size from a size of 0. The locale is included so that a language change
    // rebuilds the texts.
    const QString key = !m_expanded
        ? QString()
        : QStringList {QString::number(m_process.id), m_process.displayName, m_process.aiInsight,
            m_process.associatedCachePath.value_or(QString()),
            state.cacheSize ? QString::number(*state.cacheSize) : QStringLiteral("-"),
            canEnd ? QStringLiteral("1") : QStringLiteral("0"), AppLocalization::selectedLocale().name()}
              .join(QChar(0));
    // Still expanded with the same content: the existing widgets stay. A collapsed row has an
    // empty key, which never equals that of an open panel, so collapsing goes on to the removal
    // below.
    if (m_details && key == m_detailKey)
        return;
    if (!m_details && !m_expanded)
        return;
    m_detailKey = key;
    // The click that led here may come from a button inside this panel, so deletion waits for the
    // event loop. The pointer is cleared at once, because it also tells the next call whether a
    // panel exists.
    if (m_details) {
        m_card->removeWidget(m_details);
        m_details->hide();
        m_details->deleteLater();
        m_details = nullptr;
    }
    if (!m_expanded)
        return;

    // The divider's parent is the card, which the row does not keep in a member of its own.
    m_details = new QWidget(m_divider->parentWidget());
    m_details->setObjectName(QStringLiteral("monitor.process.details"));
    m_details->setAttribute(Qt::WA_StyledBackground);
    // The dots in the object name are escaped because a bare dot in a style sheet selector
    // introduces a class name. Selecting by name also keeps the background off the child widgets.
    m_details->setStyleSheet(QStringLiteral("#monitor\\.process\\.details { background: rgba(0, 0, 0, 5); }"));
    auto *layout = new QVBoxLayout(m_details);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    QHBoxLayout *header = row(6);
    header->addWidget(symbol(QStringLiteral("chart.bar.xaxis"), 11, purple(), m_details));
    header->addWidget(
        text(AppLocalization::string("monitor.process.details.title"), 11, QFont::Bold, purple(), m_details));
    header->addStretch(1);
    layout->addLayout(header);
    QLabel *insight = text(m_process.aiInsight, 11, QFont::Normal, AppTheme::ink(), m_details);
    insight->setObjectName(QStringLiteral("monitor.process.details.insight"));
    insight->setWordWrap(true);
    layout->addWidget(insight);

    // Without a cache path the whole block is left out, the clean button included. With a path but
    // no size yet, only the size label is missing.
    if (m_process.associatedCachePath) {
        QHBoxLayout *cacheLine = row(8);
        auto *labels = new QVBoxLayout;
        labels->setSpacing(2);
        labels->addWidget(text(AppLocalization::string("monitor.process.cache.label"), 10, QFont::Normal,
            AppTheme::mutedInk(), m_details));
        QLabel *path = limitedText(*m_process.associatedCachePath, 1, 10, QFont::Normal, AppTheme::ink(), m_details);
        path->setObjectName(QStringLiteral("monitor.process.cache.path"));
        // The style hint lets Qt choose another fixed-width font where no family called monospace
        // exists.
        path->setFont([&] {
            QFont font = path->font();
            font.setStyleHint(QFont::Monospace);
            font.setFamily(QStringLiteral("monospace"));
            return font;
        }());
        labels->addWidget(path);
        cacheLine->addLayout(labels, 1);
        if (state.cacheSize) {
            QLabel *size = text(AppLocalization::format(QStringLiteral("monitor.process.cache.size.format"),
                                    {MonitorTexts::fileBytes(*state.cacheSize)}),
                11, QFont::Medium, orange(), m_details);
            size->setObjectName(QStringLiteral("monitor.process.cache.size"));
            cacheLine->addWidget(size);
        }
        layout->addLayout(cacheLine);
        QPushButton *clean = MonitorPanels::capsuleButton(QStringLiteral("trash.circle"),
            AppLocalization::string("monitor.process.cache.clean"), orange(), 1.0, m_details);
        clean->setObjectName(QStringLiteral("monitor.process.cache.clean"));
        clean->setAccessibleName(rowActionName(clean->text(), m_process.displayName));
        // Edits the finished style sheet as text: orange's colour name followed by a semicolon
        // becomes white. This depends on capsuleButton writing the colour in exactly that form;
        // otherwise nothing is replaced.
        clean->setStyleSheet(clean->styleSheet().replace(orange().name() + QLatin1Char(';'), QStringLiteral("white;")));
        connect(clean, &QPushButton::clicked, this, [this] {
            if (m_actions.junkClean)
                m_actions.junkClean();
        });
        QHBoxLayout *cleanRow = row(0);
        cleanRow->addWidget(clean);
        cleanRow->addStretch(1);
        layout->addLayout(cleanRow);
    }

    QHBoxLayout *actions = row(8);
    QPushButton *reveal = MonitorPanels::capsuleButton(
        QStringLiteral("folder"), AppLocalization::string("monitor.process.reveal"), AppTheme::ink(), 0.07, m_details);
    reveal->setObjectName(QStringLiteral("monitor.process.reveal"));
    reveal->setAccessibleName(rowActionName(reveal->text(), m_process.displayName));
    // Copied for the lambda. It cannot fall behind the row, because the pid is part of the key and
    // a different process rebuilds the panel with its buttons.
    const qint32 pid = m_process.id;
    connect(reveal, &QPushButton::clicked, this, [this, pid] {
        if (m_actions.reveal)
            m_actions.reveal(pid);
    });
    actions->addWidget(reveal);
    // The button exists only if ProcessSampler allows ending this process. The answer is in the
    // key too, so the button comes or goes when it changes.
    if (canEnd) {
        QPushButton *end = MonitorPanels::capsuleButton(QStringLiteral("xmark.octagon.fill"),
            AppLocalization::format(QStringLiteral("monitor.process.end.format"), {qlonglong(pid)}), QColor(Qt::red),
            0.1, m_details);
        end->setObjectName(QStringLiteral("monitor.process.end"));
        end->setAccessibleName(rowActionName(end->text(), m_process.displayName));
        // Reads m_process at the time of the click, so the action receives the latest sample and
        // not the one the panel was built from.
        connect(end, &QPushButton::clicked, this, [this] {
            if (m_actions.terminate)
                m_actions.terminate(m_process);
        });
        actions->addWidget(end);
    }
    actions->addStretch(1);
    layout->addLayout(actions);
    m_card->addWidget(m_details);
}

#include "moc_MonitorProcessPanel.cpp"
