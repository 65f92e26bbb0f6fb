/*
 * Shows the listening ports as a searchable list of rows and hands scans, searches and releases to
 * the callbacks it was given. The constructor builds the fixed parts once; after that, update
 * takes a whole state, refreshes the controls, filters the ports and reconciles the rows already
 * built with the new list. Rows are made in batches by makeRows, which update, the first show and
 * scrolling all call, and wantedRows tells it how far down to go. m_filtered, m_rows and m_order
 * are the shared state: the ports to list, the built rows by port id, and the rows placed in the
 * layout.
 */
#include "features/organization/systemmonitor/MonitorPortPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MonitorLists.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/RowActionName.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/ToolSurfaceCard.h"

using namespace DashboardWidgets;

namespace {

QColor fieldFill()
{
    return QColor(0xF2, 0xF2, 0xF7);
}

// Height of a row and its spacing, and of what stands above the rows, until rows are laid out.
constexpr int rowPitch = 58;
constexpr int listTop = 120;

} // namespace

// The list starts with no rows, and the loading and empty notices start hidden; the first update
// decides which of them appears.
MonitorPortPanel::MonitorPortPanel(MonitorPortActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("monitor.section.ports"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ToolSurfaceCard(AppTheme::teal(), this);
    outer->addWidget(card);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(text(AppLocalization::string("monitor.ports.title"), 15, QFont::Bold, AppTheme::ink(), card));
    QLabel *subtitle
        = text(AppLocalization::string("monitor.ports.subtitle"), 11, QFont::Normal, AppTheme::mutedInk(), card);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    m_scan = MonitorPanels::capsuleButton(
        QStringLiteral("arrow.clockwise"), AppLocalization::string("monitor.ports.scan"), AppTheme::teal(), 1.0, card);
    m_scan->setObjectName(QStringLiteral("monitor.ports.scan"));
    // setStyleSheet replaces a sheet the button already carries, so the enabled and the disabled
    // look are both spelled out here.
    m_scan->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 12px; "
                       "padding: 6px 12px; } QPushButton:disabled { color: white; background: %2; }")
            .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 150)));
    // The callbacks are tested before each call because calling an empty std::function throws.
    connect(m_scan, &QPushButton::clicked, this, [this] {
        if (m_actions.scan)
            m_actions.scan();
    });
    header->addWidget(m_scan, 0, Qt::AlignTop);
    layout->addLayout(header);

    // Typing does not filter here: the text goes out through the search callback, and the list
    // changes when update comes back with that searchText.
    const MonitorPanels::SearchField search = MonitorPanels::searchField(
        QStringLiteral("monitor.ports.search"), AppLocalization::string("monitor.ports.search.placeholder"), 7,
        [this](const QString &value) {
            if (m_actions.search)
                m_actions.search(value);
        },
        card);
    QWidget *field = search.box;
    m_search = search.field;
    m_clear = search.clear;
    layout->addWidget(field);

    m_loading = new QWidget(card);
    m_loading->setObjectName(QStringLiteral("monitor.ports.loading"));
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 32, 0, 32);
    loadingRow->setSpacing(8);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new ActivitySpinner(AppTheme::teal(), 14, m_loading));
    loadingRow->addWidget(
        text(AppLocalization::string("monitor.ports.loading"), 11, QFont::Normal, AppTheme::mutedInk(), m_loading));
    loadingRow->addStretch(1);
    m_loading->hide();
    layout->addWidget(m_loading);

    m_list = new QVBoxLayout;
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    layout->addLayout(m_list);
    m_empty = text(QString(), 11, QFont::Normal, AppTheme::mutedInk(), card);
    m_empty->setObjectName(QStringLiteral("monitor.ports.empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(0, 28, 0, 28);
    m_empty->hide();
    layout->addWidget(m_empty);
}

// The scroll area is looked up on show, when the panel sits in its final parent chain, which need
// not be so during construction. The nearest one wins and is kept, so later shows return early and
// the scroll bar is connected once. Without such an ancestor the list stays at firstRows rows.
void MonitorPortPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_scroll)
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(ancestor)) {
            m_scroll = area;
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeRows(); });
            break;
        }
    }
    makeRows();
}

// Applies a complete state. Calling it again with the same ports and search text leaves the rows
// alone and refreshes just the controls and notices.
void MonitorPortPanel::update(const MonitorPortState &state)
{
    // Setting equal text would still move the cursor to the end while the user types, hence the
    // comparison. The blocker keeps text set from here from being reported as a new search.
    if (m_search->text() != state.searchText) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(state.searchText);
    }
    m_clear->setVisible(!state.searchText.isEmpty());
    m_scan->setEnabled(!state.isLoading);
    m_scan->setText(AppLocalization::string(state.isLoading ? "monitor.ports.scanning" : "monitor.ports.scan"));
    m_scan->setAccessibleName(m_scan->text());
    m_scan->setIcon(state.isLoading
            ? QIcon()
            : SystemSymbols::tinted(QStringLiteral("arrow.clockwise"), 10, Qt::white, devicePixelRatioF()));
    // Must be worked out before m_state is overwritten below. m_hasState makes the first update
    // count as a change even if its state equals the default one.
    const bool listChanged = !m_hasState || state.ports != m_state.ports || state.searchText != m_state.searchText;
    m_state = state;
    m_hasState = true;

    // The spinner is for a scan with nothing to show yet; a rescan with ports already known keeps
    // their rows on screen.
    const bool loading = state.isLoading && state.ports.isEmpty();
    m_loading->setVisible(loading);
    if (listChanged) {
        m_filtered = MonitorLists::filteredPorts(state.ports, state.searchText);
        // Rows for ports no longer kept go; the others stay as they are.
        QHash<QString, ListeningPortInfo> kept;
        for (const ListeningPortInfo &port : std::as_const(m_filtered))
            kept.insert(port.id, port);
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            const auto same = kept.constFind(it.key());
            // A row is fixed once built, so the same id is not enough: if any compared detail of
            // the port differs, the row is dropped here and makeRows builds a new one.
            if (same != kept.cend() && *same == it->first) {
                ++it;
                continue;
            }
            // The row is hidden at once because deleteLater leaves it alive until control returns
            // to the event loop. That delay matters when this update is reached from a click on
            // the row's own button.
            m_list->removeWidget(it->second);
            it->second->hide();
            it->second->deleteLater();
            it = m_rows.erase(it);
        }
        // Surviving rows leave the layout but are not destroyed; makeRows adds them again in the
        // order of the new m_filtered.
        for (QWidget *row : std::as_const(m_order))
            m_list->removeWidget(row);
        m_order.clear();
        makeRows();
    }
    // With no rows to show there are two messages: no ports at all, or ports present but none
    // matching, as when 12 ports are known and the search fits none of them.
    if (loading || !m_filtered.isEmpty()) {
        m_empty->hide();
    } else {
        m_empty->setText(state.ports.isEmpty()
                ? AppLocalization::string("monitor.ports.none")
                : AppLocalization::format(
                    QStringLiteral("monitor.ports.no-match.format"), {MonitorLists::query(state.searchText)}));
        m_empty->show();
    }
    for (QWidget *row : std::as_const(m_order))
        row->setVisible(!loading);
}

// Gives the number of rows to have in place, at least firstRows. It may exceed the number of
// ports; makeRows caps it.
int MonitorPortPanel::wantedRows() const
{
    if (!m_scroll)
        return firstRows;
    // Rows down to a screenful below the visible bottom, measured on the rows laid out so far.
    int top = listTop;
    int pitch = rowPitch;
    if (!m_order.isEmpty() && m_order.first()->height() > 0) {
        top = m_order.first()->mapTo(this, QPoint(0, 0)).y();
        pitch = m_order.first()->height() + m_list->spacing();
    }
    const QWidget *viewport = m_scroll->viewport();
    // The viewport's bottom edge in this panel's coordinates, which grows as the user scrolls
    // down. With a bottom of 600, a viewport 600 high, top 120 and pitch 58, the sum is 1080 / 58
    // = 18, plus 1 gives 19 rows, unless firstRows is larger.
    const int visibleBottom = mapFromGlobal(viewport->mapToGlobal(QPoint(0, viewport->height()))).y();
    return std::max(firstRows, (visibleBottom + viewport->height() - top) / pitch + 1);
}

// Extends m_order until it holds the wanted rows, so that m_order[i] is the row for m_filtered[i].
// It relies on update having set m_state and m_filtered first. Scrolling back up removes nothing,
// as a smaller wanted count returns early.
void MonitorPortPanel::makeRows()
{
    const int wanted = std::min(int(m_filtered.size()), wantedRows());
    if (int(m_order.size()) >= wanted)
        return;
    const bool loading = m_state.isLoading && m_state.ports.isEmpty();
    for (int index = int(m_order.size()); index < wanted; ++index) {
        const ListeningPortInfo &port = m_filtered[index];
        // A row kept from the previous list is reused; otherwise it is built and stored with a
        // copy of its port, which update later compares against.
        auto found = m_rows.find(port.id);
        QWidget *row = found != m_rows.end() ? found->second : makeRow(port);
        if (found == m_rows.end())
            m_rows.insert(port.id, {port, row});
        m_list->addWidget(row);
        row->setVisible(!loading);
        m_order.append(row);
    }
}

// Builds one row from the port's present values. Nothing in it is updated afterwards.
QWidget *MonitorPortPanel::makeRow(const ListeningPortInfo &port)
{
    QWidget *row = MonitorPanels::backdrop(fieldFill(), 10, this);
    row->setObjectName(QStringLiteral("monitor.port.row"));
    // Rows share one object name, so the id is what tells them apart.
    row->setProperty("portID", port.id);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 9, 12, 9);
    line->setSpacing(12);
    auto *slot = new QWidget(row);
    // The minimum width centres short and long port numbers in the same column, so the process
    // names line up.
    slot->setMinimumWidth(74);
    auto *slotRow = new QHBoxLayout(slot);
    slotRow->setContentsMargins(0, 0, 0, 0);
    QLabel *badge = text(AppLocalization::format(QStringLiteral("monitor.port.badge.format"), {qlonglong(port.port)}),
        13, QFont::Bold, Qt::white, slot);
    badge->setObjectName(QStringLiteral("monitor.port.badge"));
    badge->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: %1; border-radius: 7px; padding: 5px 10px; }")
            .arg(AppTheme::teal().name()));
    slotRow->addWidget(badge, 0, Qt::AlignCenter);
    line->addWidget(slot);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    QLabel *name = text(port.processName, 13, QFont::DemiBold, AppTheme::ink(), row);
    name->setObjectName(QStringLiteral("monitor.port.process"));
    first->addWidget(name);
    QLabel *pid = text(QStringLiteral("PID %1").arg(port.pid), 9, QFont::Normal, AppTheme::mutedInk(), row);
    pid->setObjectName(QStringLiteral("monitor.port.pid"));
    pid->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 7px; padding: 1px 6px; }")
                           .arg(AppTheme::rgba(primary(), 15)));
    first->addWidget(pid);
    QLabel *user = text(port.user, 9, QFont::Normal, AppTheme::mutedInk(), row);
    user->setObjectName(QStringLiteral("monitor.port.user"));
    first->addWidget(user);
    first->addStretch(1);
    texts->addLayout(first);
    QLabel *address = text(port.address, 9, QFont::Normal, AppTheme::mutedInk(), row);
    address->setObjectName(QStringLiteral("monitor.port.address"));
    QFont mono = address->font();
    mono.setFamily(QStringLiteral("monospace"));
    // The style hint lets Qt fall back to another fixed-width font where no family called
    // monospace exists.
    mono.setStyleHint(QFont::Monospace);
    address->setFont(mono);
    texts->addWidget(address);
    line->addLayout(texts, 1);

    // A protected port gets a label in place of the button, so its row offers no way to call
    // release.
    if (port.isProtected) {
        QLabel *guarded
            = text(AppLocalization::string("monitor.port.protected"), 9, QFont::Normal, AppTheme::mutedInk(), row);
        guarded->setObjectName(QStringLiteral("monitor.port.protected"));
        line->addWidget(guarded);
    } else {
        QPushButton *release = MonitorPanels::capsuleButton(QStringLiteral("xmark.circle.fill"),
            AppLocalization::string("monitor.port.release"), QColor(Qt::red), 0.1, row);
        release->setObjectName(QStringLiteral("monitor.port.release"));
        // The accessible name joins the button's text with the port badge, since the visible text
        // is the same in each row.
        release->setAccessibleName(rowActionName(release->text(), badge->text()));
        // The port is captured by value: the reference points into m_filtered, which a later
        // update replaces while the button may still exist.
        connect(release, &QPushButton::clicked, this, [this, port] {
            if (m_actions.release)
                m_actions.release(port);
        });
        line->addWidget(release);
    }
    return row;
}

#include "moc_MonitorPortPanel.cpp"
