/*
 * Draws the health check from the model's state and sends the user's clicks back to it. The
 * model's changed signal leads to rebuild, which throws the old body away and puts a new one
 * together from the build helpers, so no widget is ever updated in place. The helpers take their
 * parent from m_rows and may run only after rebuild has set it. A click on start, cancel or the
 * folder button calls the model, and its effect comes back through the same signal. Changes that
 * arrive while the card is hidden set m_stale, and the next show event catches up.
 */
#include "features/home/MacHealthCheckCard.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "shared/components/AdaptiveGridLayout.h"
#include "features/home/MacDashboardSurface.h"
#include "shared/components/DashboardWidgets.h"
#include "features/home/MacHealthCheckModel.h"
#include "features/home/HealthCheckReview.h"
#include "features/home/RoundedPanel.h"
#include "platform/format/DateFormatter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/SystemColors.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/InlineErrorCard.h"

namespace W = DashboardWidgets;

namespace {

struct Appearance
{
    QString symbol;
    QColor tint;
};

// The network look is the fallback: it has no test of its own, so an unknown id is drawn as a
// network tile instead of failing.
Appearance appearance(const QString &id)
{
    if (id == QLatin1String("memory"))
        return {QStringLiteral("memorychip"), SystemColors::blue()};
    if (id == QLatin1String("storage"))
        return {QStringLiteral("internaldrive"), AppTheme::teal()};
    if (id == QLatin1String("thermal"))
        return {QStringLiteral("thermometer.medium"), SystemColors::orange()};
    if (id == QLatin1String("power"))
        return {QStringLiteral("bolt.batteryblock"), SystemColors::green()};
    if (id == QLatin1String("cpu"))
        return {QStringLiteral("cpu"), QColor(88, 86, 214)};
    return {QStringLiteral("network"), QColor(50, 173, 230)};
}

// Only normal is green. Observed, unavailable and unsupported fall into the default and stay
// neutral, since they pass no verdict; a status added to the enum later would be neutral too until
// it gets a case here.
QColor statusColor(HealthAssessment status)
{
    switch (status) {
    case HealthAssessment::normal:
        return SystemColors::green();
    case HealthAssessment::attention:
    case HealthAssessment::needsAccess:
    case HealthAssessment::partial:
        return SystemColors::orange();
    default:
        return W::secondary();
    }
}

// A key made of a family prefix and a data word ("health.item." and "cpu").
QString cardKey(const QString &prefix, const QString &word)
{
    return prefix + word;
}

// A tooltip that shows `text` as it is, never as markup; a screen reader gets the text itself.
void setPlainToolTip(QWidget *widget, const QString &text)
{
    // Qt guesses whether a tooltip is markup. Text that would pass for it is escaped and put in a
    // paragraph that keeps its line breaks; other text can go in unchanged. The text is filled in
    // by a single arg call, so a percent sign and digit inside a path are not taken for a
    // placeholder.
    widget->setToolTip(Qt::mightBeRichText(text)
            ? QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped())
            : text);
    widget->setAccessibleDescription(text);
}

// Captions wrap, so a long translated sentence grows downwards instead of forcing the card wider.
QLabel *caption(const QString &text, const QColor &color, QWidget *parent, qreal points = 11)
{
    QLabel *label = W::text(text, points, QFont::Normal, color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The model is kept by reference and not owned, so it must outlive the card. The panel and its
// layout are made once here and stay; only the body inside them is replaced later.
MacHealthCheckCard::MacHealthCheckCard(MacHealthCheckModel &model, std::function<void()> onMonitor, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_onMonitor(std::move(onMonitor))
{
    setObjectName(QStringLiteral("health-check-card"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new RoundedPanel(this);
    panel->setCornerRadius(20);
    panel->setFill(MacDashboardSurface::card());
    panel->setOutline(W::withAlpha(AppTheme::teal(), 0.14), 1);
    outer->addWidget(panel);
    m_panel = panel;
    m_panelLayout = new QVBoxLayout(panel);
    m_panelLayout->setContentsMargins(20, 20, 20, 20);
    connect(&m_model, &MacHealthCheckModel::changed, this, &MacHealthCheckCard::rebuild);
    // There is no body yet, so this call gets past the visibility test in rebuild and the card has
    // its content before it is first shown.
    rebuild();
}

MacHealthCheckCard::~MacHealthCheckCard() = default;

// Null before the first review and again once the dialog has been closed and deleted, because the
// QPointer clears itself. Callers must test it.
HealthCheckReview *MacHealthCheckCard::review() const
{
    return m_review.data();
}

// The stale rebuild can't be left to resume: resume returns without a signal when readings are
// already live or there are none yet, and the card would then show its old body. When it does
// restart the readings, its changed signal builds the body once more.
void MacHealthCheckCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        rebuild();
    m_model.resume();
}

// stopObserving emits changed while the card is being hidden. Qt has already cleared the visible
// state when a widget is hidden by the program, so rebuild then only marks the body stale.
void MacHealthCheckCard::hideEvent(QHideEvent *event)
{
    // Live readings stop with the card; a running check or cleanup goes on.
    m_model.stopObserving();
    QWidget::hideEvent(event);
}

// With home "/home/me", "/home/me" gives "~", "/home/me/.cache" gives "~/.cache" and
// "/data/Photos" gives "Photos". Both paths are cleaned first so that a trailing slash or a ".."
// does not spoil the comparison.
QString MacHealthCheckCard::scopeDisplayName(const QString &path, const QString &home)
{
    const QString p = QDir::cleanPath(path);
    const QString h = QDir::cleanPath(home);
    if (p == h)
        return QStringLiteral("~");
    // The slash is part of the prefix; without it "/home/merry" would count as lying inside
    // "/home/me".
    if (p.startsWith(h + QLatin1Char('/'))) {
        const QString rest = p.mid(h.size() + 1);
        // The system's download folder may have another name, so its real path is compared as well
        // as the plain "Downloads". This happens only below home; a download folder elsewhere is
        // shown by its own name.
        const QString downloads = QDir::cleanPath(MacHealthCheckModel::realFolders().downloads);
        if (rest == QLatin1String("Downloads") || p == downloads)
            return AppLocalization::string(QStringLiteral("health.folder.downloads"));
        return QStringLiteral("~/") + rest;
    }
    return QFileInfo(path).fileName();
}

QString MacHealthCheckCard::summary() const
{
    return summary(m_model.readings());
}

// A reading adds to at most one of the two counts, and the other statuses show up only in the
// total. Six readings with one attention and one unsupported give 6, 1 and 1.
QString MacHealthCheckCard::summary(const QList<MacHealthReading> &readings)
{
    qint64 attention = 0;
    qint64 unavailable = 0;
    for (const MacHealthReading &reading : readings) {
        attention += reading.status == HealthAssessment::attention ? 1 : 0;
        unavailable
            += reading.status == HealthAssessment::unavailable || reading.status == HealthAssessment::unsupported;
    }
    return AppLocalization::format(
        QStringLiteral("health.summary.format"), {qint64(readings.size()), attention, unavailable});
}

// Does nothing without a report or with an empty one, so it can be called at any time, not just
// from the button, which is disabled in the empty case.
void MacHealthCheckCard::openReview()
{
    if (!m_model.fileReport() || m_model.fileReport()->candidates.isEmpty())
        return;
    // The dialog is a child of the card and not of the body, so a rebuild while it is open does
    // not destroy it. It deletes itself on closing, which is why m_review has to be a QPointer.
    m_review = new HealthCheckReview(m_model, this);
    m_review->setAttribute(Qt::WA_DeleteOnClose);
    m_review->open();
}

// Refuses while a check or cleanup runs, because authorize goes on to start a new check and the
// model would turn that down.
void MacHealthCheckCard::chooseFolder()
{
    if (m_model.running() || m_model.cleaning())
        return;
    // The answer may come after the card is gone, so the callback holds a QPointer and tests it
    // first. An unset or empty folder changes nothing.
    FileDialogs::chooseFolder(this, AppLocalization::string(QStringLiteral("health.authorize")),
        [self = QPointer<MacHealthCheckCard>(this)](const std::optional<QString> &folder) {
            if (self && folder && !folder->isEmpty())
                self->m_model.authorize(*folder);
        });
}

// Can run in the middle of a click on one of its own buttons: start emits changed before it
// returns, and that leads straight here. The first body is built even when the card is hidden;
// later ones wait for the next show.
void MacHealthCheckCard::rebuild()
{
    if (m_body && !isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // Everything is built anew in one body that replaces the last one.
    if (m_body) {
        // Deletion has to wait for the event loop, since the button whose click led here may
        // belong to this body and still be in use. Hiding it at once takes it off the screen and
        // out of the layout, so the two bodies don't share the space meanwhile.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(m_panel);
    auto *rows = new QVBoxLayout(m_body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    m_panelLayout->addWidget(m_body);
    // Must be set before the first build helper is called: they ask m_rows for its parent widget,
    // and an old value would point into the body that is about to be deleted.
    m_rows = rows;
    QWidget *panel = m_body;
    m_rows->addWidget(buildHeader());
    if (m_model.running()) {
        // The phase is a localization key, not text, and so goes through the string table here.
        QLabel *phase = caption(AppLocalization::string(m_model.phase()), W::secondary(), panel);
        phase->setObjectName(QStringLiteral("health.phase"));
        m_rows->addWidget(phase);
    }
    if (!m_model.readings().isEmpty()) {
        auto *grid = new QWidget(panel);
        grid->setObjectName(QStringLiteral("health.tiles"));
        auto *layout = new AdaptiveGridLayout(230, 100000, 8, grid);
        // Walks the fixed id list and not the readings, so the tiles keep their order however the
        // readings arrived. An id without a reading is skipped, and a reading with an id outside
        // the list gets no tile.
        for (const QString &id : itemIDs) {
            const auto found = std::find_if(m_model.readings().cbegin(), m_model.readings().cend(),
                [&id](const MacHealthReading &r) { return r.id == id; });
            if (found != m_model.readings().cend())
                layout->addWidget(buildTile(*found));
        }
        m_rows->addWidget(grid);
        auto *row = new QHBoxLayout;
        QLabel *line = caption(summary(), W::secondary(), panel);
        line->setObjectName(QStringLiteral("health.summary"));
        row->addWidget(line, 1);
        row->addWidget(monitorButton(panel));
        m_rows->addLayout(row);
    } else {
        // Before the first check the way to the system monitor stays at hand.
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(monitorButton(panel));
        m_rows->addLayout(row);
    }
    // The file and cleanup builders dereference an optional without testing it; these conditions
    // are what makes that valid. The scope section has no condition, so the folder button is there
    // before the first check too.
    if (m_model.fileReport())
        m_rows->addWidget(buildFileSection());
    m_rows->addWidget(buildScopeSection());
    if (m_model.cleanup())
        m_rows->addWidget(buildCleanupSection());
    auto *error = new InlineErrorCard(QStringLiteral("health.error"), panel);
    error->setError(m_model.error());
    m_rows->addWidget(error);
    // The phase line above exists only while a check runs. A cancelled check has already stopped
    // running, so its message needs this line of its own; the done and failed phases get none.
    if (m_model.phase() == QLatin1String("health.phase.cancelled"))
        m_rows->addWidget(
            caption(AppLocalization::string(QStringLiteral("health.phase.cancelled")), W::secondary(), panel));
}

// Both branches of rebuild use it, so a body has exactly one such button, either beside the
// summary or alone.
QPushButton *MacHealthCheckCard::monitorButton(QWidget *parent)
{
    auto *monitor = new QPushButton(AppLocalization::string(QStringLiteral("health.monitor")), parent);
    monitor->setObjectName(QStringLiteral("health.monitor"));
    monitor->setFlat(true);
    monitor->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(AppTheme::teal().name()));
    // An empty std::function throws when called, so a card made without a monitor callback must
    // test it here.
    connect(monitor, &QPushButton::clicked, this, [this] {
        if (m_onMonitor)
            m_onMonitor();
    });
    return monitor;
}

QWidget *MacHealthCheckCard::buildHeader()
{
    auto *header = new QWidget(m_rows->parentWidget());
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *icon = W::symbol(QStringLiteral("checklist"), 22, AppTheme::teal(), header);
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                            .arg(W::withAlpha(AppTheme::teal(), 0.1).name(QColor::HexArgb)));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(W::text(
        AppLocalization::string(QStringLiteral("health.card.title")), 15, QFont::DemiBold, W::primary(), header));
    texts->addWidget(W::text(
        AppLocalization::string(QStringLiteral("health.card.subtitle")), 11, QFont::Normal, W::secondary(), header));
    row->addLayout(texts, 1);
    // The same cancel button serves a check and a cleanup, as the model keeps one token for
    // whichever is running. The start button is left out meanwhile.
    if (m_model.running() || m_model.cleaning()) {
        row->addWidget(new ActivitySpinner(AppTheme::teal(), 16, header));
        auto *cancel = new QPushButton(AppLocalization::string(QStringLiteral("common.cancel")), header);
        cancel->setObjectName(QStringLiteral("health.cancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { m_model.cancel(); });
        row->addWidget(cancel);
    } else {
        // Whether there are readings decides the wording: a check cancelled before its first
        // snapshot leaves none, so the button offers to start and not to repeat.
        auto *start
            = new QPushButton(AppLocalization::string(m_model.readings().isEmpty() ? QStringLiteral("health.start")
                                                                                   : QStringLiteral("health.repeat")),
                header);
        start->setObjectName(QStringLiteral("health.start"));
        start->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 7px;"
                           " padding: 6px 14px; font-weight: 600; }")
                .arg(AppTheme::teal().name()));
        connect(start, &QPushButton::clicked, this, [this] { m_model.start(); });
        row->addWidget(start);
    }
    return header;
}

// The tile is made without a parent, so the caller has to put it into a layout that takes it over.
QWidget *MacHealthCheckCard::buildTile(const MacHealthReading &reading)
{
    const Appearance look = appearance(reading.id);
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("health.tile"));
    // The id selector keeps the border and background on the tile itself; a bare rule would be
    // inherited by the labels inside. The dot in the name is escaped because a style sheet would
    // otherwise read it as the start of a class.
    tile->setStyleSheet(QStringLiteral("#health\\.tile { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(W::withAlpha(look.tint, 0.055).name(QColor::HexArgb),
                                W::withAlpha(look.tint, 0.1).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(7);
    QLabel *icon = W::symbol(look.symbol, 13, look.tint, tile);
    icon->setFixedSize(26, 26);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 7px;").arg(W::withAlpha(look.tint, 0.12).name(QColor::HexArgb)));
    top->addWidget(icon);
    const QString title = AppLocalization::string(cardKey(QStringLiteral("health.item."), reading.id));
    top->addWidget(W::text(title, 11, QFont::DemiBold, W::primary(), tile), 1);
    auto *info = new QToolButton(tile);
    info->setObjectName(QStringLiteral("health.info"));
    info->setAutoRaise(true);
    info->setIcon(SystemSymbols::tinted(QStringLiteral("info.circle"), 13, W::secondary(), devicePixelRatioF()));
    setPlainToolTip(info, reading.detail);
    info->setAccessibleName(title);
    info->setAccessibleDescription(reading.detail);
    info->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    top->addWidget(info);
    column->addLayout(top);
    QLabel *value = W::text(reading.value, 19, QFont::DemiBold, W::primary(), tile);
    // The id makes this name unique, as in "health.value.cpu", whereas the tile, info and status
    // names are the same in every tile.
    value->setObjectName(QStringLiteral("health.value.") + reading.id);
    value->setWordWrap(true);
    column->addWidget(value);
    auto *bottom = new QHBoxLayout;
    QLabel *status = W::text(
        AppLocalization::string(cardKey(QStringLiteral("health.status."), HealthAssessments::rawValue(reading.status))),
        10, QFont::Medium, statusColor(reading.status), tile);
    status->setObjectName(QStringLiteral("health.status"));
    status->setWordWrap(true);
    bottom->addWidget(status, 1);
    // The model stamps readings in UTC. The time is turned into local time and written in the
    // app's language, which may differ from the system's.
    bottom->addWidget(W::text(QLocale(AppLocalization::currentLanguageCode())
                                  .toString(reading.date.toLocalTime().time(), QLocale::ShortFormat),
        10, QFont::Normal, W::secondary(), tile));
    column->addLayout(bottom);
    return tile;
}

// Needs a file report in the model. The reference is used only while the section is built and no
// button keeps it, so the model may drop the report afterwards.
QWidget *MacHealthCheckCard::buildFileSection()
{
    const HealthFileReport &report = *m_model.fileReport();
    auto *section = new QWidget(m_rows->parentWidget());
    section->setObjectName(QStringLiteral("health.files"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *divider = new QFrame(section);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(W::withAlpha(W::secondary(), 0.3).name(QColor::HexArgb)));
    layout->addWidget(divider);
    auto *row = new QHBoxLayout;
    row->addWidget(W::text(AppLocalization::format(QStringLiteral("health.files.summary"),
                               {qint64(report.entries), qint64(report.candidates.size())}),
                       13, QFont::Normal, W::primary(), section),
        1);
    auto *review = new QPushButton(AppLocalization::string(QStringLiteral("health.review")), section);
    review->setObjectName(QStringLiteral("health.review"));
    review->setEnabled(!report.candidates.isEmpty());
    connect(review, &QPushButton::clicked, this, &MacHealthCheckCard::openReview);
    row->addWidget(review);
    layout->addLayout(row);
    // Complete wins over the other flags. An unfinished scan is called partial if it ran out of
    // its budget, and incomplete for any other reason.
    const QString state = report.complete ? QStringLiteral("health.files.complete")
        : report.budgetExceeded           ? QStringLiteral("health.files.partial")
                                          : QStringLiteral("health.files.incomplete");
    QLabel *status
        = caption(AppLocalization::string(state), report.complete ? W::secondary() : SystemColors::orange(), section);
    status->setObjectName(QStringLiteral("health.files.state"));
    layout->addWidget(status);
    for (const QString &url : report.scanned) {
        QLabel *line = caption(AppLocalization::string(QStringLiteral("health.scope.scanned")) + QLatin1Char(' ') + url,
            W::secondary(), section, 10);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    // The report is const, so a copy is sorted and rid of duplicates; a folder met several times
    // gets one line.
    QStringList unreachable = report.inaccessible;
    unreachable.removeDuplicates();
    unreachable.sort();
    for (const QString &path : std::as_const(unreachable)) {
        QLabel *line
            = caption(AppLocalization::string(QStringLiteral("health.scope.unavailable")) + QLatin1Char(' ') + path,
                SystemColors::orange(), section, 10);
        line->setObjectName(QStringLiteral("health.scope.unreadable"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    for (const QString &url : report.missing)
        layout->addWidget(
            caption(AppLocalization::string(QStringLiteral("health.scope.missing")) + QLatin1Char(' ') + url,
                W::secondary(), section, 10));
    return section;
}

// Lists the folders as the model works them out now, which is what the next check would scan. The
// list in the file section is what the last scan covered, so the two can differ after a folder has
// been added.
QWidget *MacHealthCheckCard::buildScopeSection()
{
    auto *section = new QWidget(m_rows->parentWidget());
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(W::symbol(QStringLiteral("folder"), 13, AppTheme::teal(), section));
    const QString home = MacHealthCheckModel::realFolders().home;
    QStringList names;
    for (const QString &path : m_model.scopePaths())
        names << scopeDisplayName(path, home);
    QLabel *line = W::text(AppLocalization::string(QStringLiteral("health.scope.current")) + QLatin1Char(' ')
            + names.join(QStringLiteral(" \u00B7 ")),
        11, QFont::Normal, W::secondary(), section);
    line->setObjectName(QStringLiteral("health.scope.current"));
    // The label shows shortened names; the tooltip has the full paths, one to a line.
    setPlainToolTip(line, m_model.scopePaths().join(QLatin1Char('\n')));
    row->addWidget(line, 1);
    auto *authorize = new QPushButton(AppLocalization::string(QStringLiteral("health.authorize")), section);
    authorize->setObjectName(QStringLiteral("health.authorize"));
    // Same condition as the guard in chooseFolder. Both model flags emit changed when they turn,
    // so the button is rebuilt with the right state.
    authorize->setEnabled(!m_model.running() && !m_model.cleaning());
    connect(authorize, &QPushButton::clicked, this, &MacHealthCheckCard::chooseFolder);
    row->addWidget(authorize);
    layout->addLayout(row);
    layout->addWidget(
        caption(AppLocalization::string(QStringLiteral("health.scope.note")), W::secondary(), section, 10));
    layout->addWidget(
        caption(AppLocalization::string(QStringLiteral("health.scope.coverage")), W::secondary(), section, 10));
    return section;
}

// Needs a cleanup result in the model, which rebuild tests before the call.
QWidget *MacHealthCheckCard::buildCleanupSection()
{
    const HealthCleanupResult &result = *m_model.cleanup();
    auto *section = new QWidget(m_rows->parentWidget());
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *counts = W::text(AppLocalization::format(QStringLiteral("health.cleanup.result"),
                                 {qint64(result.moved), qint64(result.skipped), qint64(result.failed)}),
        13, QFont::Normal, W::primary(), section);
    counts->setObjectName(QStringLiteral("health.cleanup.result"));
    layout->addWidget(counts);
    // Cancellation is tested first, so a cleanup stopped after three moves shows the count 3
    // together with the cancelled note and not the trash note.
    const QString note = result.cancelled ? QStringLiteral("health.cleanup.cancelled")
        : result.moved > 0                ? QStringLiteral("health.cleanup.trash-note")
                                          : QStringLiteral("health.cleanup.none");
    QLabel *noteLabel = caption(AppLocalization::string(note), W::secondary(), section);
    noteLabel->setObjectName(QStringLiteral("health.cleanup.note"));
    layout->addWidget(noteLabel);
    // One line per file: its name, the translated reason and, if there is one, the message after
    // it. The full path is only in the tooltip, so files of the same name can still be told apart.
    for (const HealthCleanupOutcome &outcome : result.outcomes) {
        QString text = QFileInfo(outcome.url).fileName() + QStringLiteral(" \u00B7 ")
            + AppLocalization::string(cardKey(QStringLiteral("health.outcome."), outcome.reason));
        if (outcome.message)
            text += QStringLiteral(" \u00B7 ") + *outcome.message;
        QLabel *line = caption(text, W::secondary(), section);
        line->setObjectName(QStringLiteral("health.outcome"));
        setPlainToolTip(line, outcome.url);
        layout->addWidget(line);
    }
    return section;
}

#include "moc_MacHealthCheckCard.cpp"
