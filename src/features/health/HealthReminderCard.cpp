/*
 * Shows the scheduler's reminders in a card and edits a single one in a dialog. The card keeps no
 * list of its own: switches, deletions and saved edits go to the scheduler, and its changed signal
 * makes refresh rebuild the rows. The dialog works on a draft, which its controls write to
 * directly; saving turns the draft into a reminder and hands it to the card's callback, while
 * cancelling drops it.
 */
#include "features/health/HealthReminderCard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthReminderScheduler.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthTimelineList.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToggleSwitch.h"
#include "shared/components/ToolScreenCanvas.h"

namespace {

// HexArgb keeps the alpha that the default name() leaves out; without it the faint grounds would
// turn opaque. An alpha of 0.15 puts 26 in front of the colour's six digits.
QString reminderColorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// A reminder row: a tap anywhere but its switch and delete button opens it.
class ReminderRow final : public QWidget
{
public:
    ReminderRow(std::function<void()> tapped, QWidget *parent)
        : QWidget(parent)
        , m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press dragged off the row before the release doesn't count as a tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    // Called without a check, so it must hold a function: calling an empty std::function throws.
    std::function<void()> m_tapped;
};

} // namespace

// With a reminder the draft starts from its values, with nullopt from the draft's defaults. Each
// control is given its value from the draft before its signal is connected, so setting up the form
// doesn't write back into the draft.
HealthReminderEditor::HealthReminderEditor(
    const std::optional<HealthReminder> &reminder, std::function<void(const HealthReminder &)> onSave, QWidget *parent)
    : QDialog(parent)
    , m_draft(HealthReminderDraft::load(reminder))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("health.reminder.editor"));
    setWindowTitle(AppLocalization::string(reminder ? "health.reminder.edit" : "health.reminder.add"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    // The sheet's title, as a navigation bar would show it.
    QLabel *heading = lineLabel(windowTitle(), 15, QFont::Bold, AppTheme::ink(), this);
    heading->setObjectName(QStringLiteral("health.reminder.heading"));
    layout->addWidget(heading);

    auto *form = new QFormLayout;
    auto *metric = new QComboBox(this);
    metric->setObjectName(QStringLiteral("health.reminder.metric"));
    for (const HealthMetric each : HealthMetrics.allCases())
        metric->addItem(HealthLogModel::keyedText("health.metric.", HealthMetrics.rawValue(each)));
    // Position and enum value are taken as the same number, here and in the handler below, so
    // allCases has to list the metrics in enum order.
    metric->setCurrentIndex(int(m_draft.metric));
    connect(metric, &QComboBox::currentIndexChanged, this, [this](int index) { m_draft.metric = HealthMetric(index); });
    form->addRow(AppLocalization::string("health.reminder.metric"), metric);
    auto *time = new QTimeEdit(m_draft.time, this);
    time->setObjectName(QStringLiteral("health.reminder.time"));
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    // Rebuilt from hour and minute alone, which drops seconds the field doesn't show: 08:30:45
    // becomes 08:30:00.
    connect(time, &QTimeEdit::timeChanged, this,
        [this](QTime value) { m_draft.time = QTime(value.hour(), value.minute()); });
    form->addRow(AppLocalization::string("health.reminder.time"), time);
    layout->addLayout(form);

    layout->addWidget(
        lineLabel(AppLocalization::string("health.reminder.repeat"), 12, QFont::DemiBold, AppTheme::mutedInk(), this));
    m_everyDay = new QCheckBox(AppLocalization::string("health.reminder.everyday"), this);
    m_everyDay->setObjectName(QStringLiteral("health.reminder.everyday"));
    // clicked comes only from the user, whereas toggled would also fire when refreshDays sets the
    // box and run this handler again.
    connect(m_everyDay, &QCheckBox::clicked, this, [this](bool on) {
        m_draft.setEveryDay(on, QDate::currentDate());
        refreshDays();
    });
    layout->addWidget(m_everyDay);
    m_days = new QWidget(this);
    auto *days = new QHBoxLayout(m_days);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(6);
    m_dayButtons = new QButtonGroup(this);
    // Several weekdays can be on at once; an exclusive group would switch the others off.
    m_dayButtons->setExclusive(false);
    const QColor accent = HealthLogModel::accent();
    QColor accentGround = accent;
    accentGround.setAlphaF(0.15f);
    // The numbers 1 to 7 serve as button ids and as the draft's weekday values, so refreshDays and
    // the click handler need no conversion.
    for (qint64 n = 1; n <= 7; ++n) {
        auto *chip = new QPushButton(HealthReminderDraft::shortSymbol(n), m_days);
        chip->setObjectName(QStringLiteral("health.reminder.day.") + QString::number(n));
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(ComponentFont::sized(12, QFont::DemiBold));
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                           " padding: 7px 0; } QPushButton:checked { background: %3; color: %4; }")
                                .arg(reminderColorName(AppTheme::canvas()), reminderColorName(AppTheme::mutedInk()),
                                    reminderColorName(accentGround), reminderColorName(accent)));
        m_dayButtons->addButton(chip, int(n));
        days->addWidget(chip, 1);
    }
    // The chip has already flipped itself when this runs. Refreshing afterwards sets it to what
    // the draft really holds, even if the draft didn't take the change as clicked.
    connect(m_dayButtons, &QButtonGroup::idClicked, this, [this](int n) {
        m_draft.toggleDay(n);
        refreshDays();
    });
    layout->addWidget(m_days);

    layout->addWidget(lineLabel(
        AppLocalization::string("health.reminder.customTitle"), 12, QFont::DemiBold, AppTheme::mutedInk(), this));
    auto *title = new QLineEdit(m_draft.customTitle, this);
    title->setObjectName(QStringLiteral("health.reminder.customTitle"));
    title->setPlaceholderText(AppLocalization::string("health.reminder.customTitle.placeholder"));
    title->setAccessibleName(AppLocalization::string("health.reminder.customTitle"));
    connect(title, &QLineEdit::textChanged, this, [this](const QString &text) { m_draft.customTitle = text; });
    layout->addWidget(title);
    layout->addWidget(plainTextLabel(AppLocalization::string("health.reminder.contentNote"), ComponentFont::sized(11.5),
        AppTheme::mutedInk(), this));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(AppLocalization::string("health.cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("health.reminder.cancel"));
    QPushButton *saveButton
        = buttons->addButton(AppLocalization::string("health.reminder.save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("health.reminder.save"));
    // Enter in the title field saves as well.
    saveButton->setDefault(true);
    // Closes the dialog without calling m_onSave, so the draft is lost.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &HealthReminderEditor::save);
    layout->addWidget(buttons);
    // Needs the check box and the chips to exist, and comes before the resize because hiding the
    // chips changes the height the dialog asks for.
    refreshDays();
    resize(420, sizeHint().height());
}

// Brings the check box and chips in line with the draft, the single source for both. The chips are
// hidden while every day is chosen, yet still updated, so they are right when they reappear.
void HealthReminderEditor::refreshDays()
{
    m_everyDay->setChecked(m_draft.everyDay());
    m_days->setVisible(!m_draft.everyDay());
    for (QAbstractButton *chip : m_dayButtons->buttons())
        chip->setChecked(m_draft.weekdays.contains(m_dayButtons->id(chip)));
}

// Builds the reminder from the draft with the current time and passes it on before accept closes
// the dialog. Without a callback the dialog just closes.
void HealthReminderEditor::save()
{
    if (m_onSave)
        m_onSave(m_draft.make(QDateTime::currentDateTime()));
    accept();
}

// Only a reference to the scheduler is kept, and the button handlers and refresh use it, so it has
// to outlive the card.
HealthReminderCard::HealthReminderCard(HealthReminderScheduler &scheduler, QWidget *parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("health-reminders"));
    // A QWidget subclass without its own painting needs this for its style sheet background to
    // appear.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#health-reminders { background: %1; border-radius: 18px; }")
                      .arg(reminderColorName(AppTheme::card())));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(
        lineLabel(AppLocalization::string("health.reminder.title"), 14, QFont::Bold, AppTheme::ink(), this));
    header->addStretch(1);
    auto *add = new QPushButton(
        SystemSymbols::icon(QStringLiteral("plus")), AppLocalization::string("health.reminder.add"), this);
    add->setObjectName(QStringLiteral("health.reminder.add"));
    add->setCursor(Qt::PointingHandCursor);
    add->setFont(ComponentFont::sized(12.5, QFont::DemiBold));
    add->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; }").arg(reminderColorName(HealthLogModel::accent())));
    // nullopt opens the editor for a new reminder.
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    header->addWidget(add);
    layout->addLayout(header);

    m_permission = new QWidget(this);
    m_permission->setObjectName(QStringLiteral("health.reminder.permission"));
    m_permission->setAttribute(Qt::WA_StyledBackground);
    QColor notice = QColor::fromRgbF(0.88f, 0.42f, 0.08f, 0.09f);
    // In a selector a dot starts a class name, so the dots of the object name are escaped;
    // otherwise the rule wouldn't match this widget.
    m_permission->setStyleSheet(
        QStringLiteral("#health\\.reminder\\.permission { background: %1; border-radius: 11px; }")
            .arg(reminderColorName(notice)));
    auto *permission = new QVBoxLayout(m_permission);
    permission->setContentsMargins(11, 11, 11, 11);
    permission->setSpacing(6);
    permission->addWidget(plainTextLabel(AppLocalization::string("health.reminder.denied"), ComponentFont::sized(12.5),
        QColor::fromRgbF(0.6f, 0.3f, 0.05f), m_permission));
    auto *openSettings = new QPushButton(AppLocalization::string("health.reminder.openSettings"), m_permission);
    openSettings->setObjectName(QStringLiteral("health.reminder.openSettings"));
    openSettings->setCursor(Qt::PointingHandCursor);
    openSettings->setFont(ComponentFont::sized(12.5, QFont::DemiBold));
    openSettings->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; color: %1; }")
                                    .arg(reminderColorName(HealthLogModel::accent())));
    connect(openSettings, &QPushButton::clicked, this, [this] { m_scheduler.openSystemSettings(); });
    permission->addWidget(openSettings, 0, Qt::AlignLeft);
    layout->addWidget(m_permission);

    m_empty = new QLabel(AppLocalization::string("health.reminder.empty"), this);
    m_empty->setObjectName(QStringLiteral("health.reminder.empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFont(ComponentFont::sized(12.5));
    m_empty->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 16px 8px; }")
            .arg(reminderColorName(AppTheme::canvas()), reminderColorName(AppTheme::mutedInk())));
    layout->addWidget(m_empty);
    // Holds the rows and their dividers. Spacing is 0 because the rows bring their own margins.
    m_rows = ToolScreenCanvas::section(new QWidget(this), 0);
    layout->addWidget(m_rows->parentWidget());
    m_error = plainTextLabel(QString(), ComponentFont::sized(11.5), SystemColors::red(), this);
    m_error->setObjectName(QStringLiteral("health.reminder.error"));
    layout->addWidget(m_error);
    layout->addWidget(plainTextLabel(
        AppLocalization::string("health.reminder.note"), ComponentFont::sized(11), AppTheme::mutedInk(), this));

    // The signal reports later changes only, so the first fill is a direct call, made once all the
    // widgets refresh touches exist.
    connect(&m_scheduler, &HealthReminderScheduler::changed, this, &HealthReminderCard::refresh);
    refresh();
}

// The permission can be changed in the system's settings while the card is hidden, so its status
// is asked for again each time the card appears.
void HealthReminderCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_scheduler.refreshAuthorizationStatus();
}

// Opens one editor at a time; further taps are ignored while it is up. The dialog deletes itself
// on closing, and m_editor has to read as null after that for the next one to open.
void HealthReminderCard::openEditor(const std::optional<HealthReminder> &reminder)
{
    if (m_editor)
        return;
    m_editor = new HealthReminderEditor(
        reminder, [this](const HealthReminder &made) { m_scheduler.upsert(made); }, this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the result arrives through the callback given
    // above.
    m_editor->open();
}

// Builds one row and wires its three actions: a tap edits, the switch enables or disables, the
// cross deletes. The tap handler holds a copy of the reminder, so it doesn't depend on the
// scheduler's list, which may change while the row exists.
QWidget *HealthReminderCard::row(const HealthReminder &reminder, QWidget *parent)
{
    auto *line = new ReminderRow([this, reminder] { openEditor(reminder); }, parent);
    line->setObjectName(QStringLiteral("health.reminder.row"));
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(10);
    auto *tile = new QLabel(line);
    tile->setFixedSize(28, 28);
    tile->setAlignment(Qt::AlignCenter);
    // Drawn for the screen's pixel ratio so the icon stays sharp on dense displays.
    tile->setPixmap(healthMetricIcon(reminder.metric, 28, HealthLogModel::accent(), devicePixelRatioF()));
    tile->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 8px; }").arg(reminderColorName(AppTheme::canvas())));
    layout->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(lineLabel(reminder.titleText(), 13.5, QFont::DemiBold, AppTheme::ink(), line));
    // Pads both parts to two digits: hour 8 and minute 5 read 08:05.
    const QString when = QString::asprintf("%02d:%02d", int(reminder.hour), int(reminder.minute));
    QLabel *detail = lineLabel(
        when + QStringLiteral(" \u00b7 ") + reminder.repeatText(), 11.5, QFont::Normal, AppTheme::mutedInk(), line);
    detail->setObjectName(QStringLiteral("health.reminder.detail"));
    texts->addWidget(detail);
    // The stretch gives the texts the spare width and pushes the switch and the delete button to
    // the right edge.
    layout->addLayout(texts, 1);
    auto *toggle = new ToggleSwitch(HealthLogModel::accent(), line);
    toggle->setObjectName(QStringLiteral("health.reminder.switch"));
    // The title is part of the name, since otherwise the switches of different rows would sound
    // alike to a screen reader.
    toggle->setAccessibleName(
        AppLocalization::string("health.reminder.switch") + QStringLiteral(", ") + reminder.titleText());
    toggle->setChecked(reminder.enabled);
    // Copied for the two handlers below; the reminder parameter is a reference and can't be relied
    // on after this method returns.
    const QUuid id = reminder.id;
    connect(toggle, &ToggleSwitch::clicked, this, [this, toggle, id](bool on) {
        // Shows the scheduler's state once it has changed.
        toggle->setChecked(!on);
        // Comes last: the scheduler's change signal leads to refresh, which discards this row, so
        // the switch mustn't be touched after this call.
        m_scheduler.setEnabled(on, id);
    });
    layout->addWidget(toggle);
    auto *remove = new QPushButton(line);
    remove->setObjectName(QStringLiteral("health.reminder.delete"));
    remove->setAccessibleName(AppLocalization::string("health.delete") + QStringLiteral(", ") + reminder.titleText());
    remove->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("xmark"), 11, AppTheme::mutedInk(), 2.0)));
    remove->setFixedSize(26, 26);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 13px; }")
                              .arg(reminderColorName(AppTheme::canvas())));
    connect(remove, &QPushButton::clicked, this, [this, id] { m_scheduler.deleteReminder(id); });
    layout->addWidget(remove);
    return line;
}

// Brings the whole card in line with the scheduler. Rows are rebuilt rather than updated, so the
// copies they hold match the list as of this call.
void HealthReminderCard::refresh()
{
    // Only an outright denial shows the notice; a status not yet decided leaves it hidden.
    m_permission->setVisible(m_scheduler.authorizationStatus() == UserNotificationAuthorizationStatus::denied);
    const QList<HealthReminder> &reminders = m_scheduler.reminders();
    m_empty->setVisible(reminders.isEmpty());
    ToolScreenCanvas::discardSections(m_rows);
    QWidget *host = m_rows->parentWidget();
    for (int i = 0; i < reminders.size(); ++i) {
        // A divider goes before each row but the first, so three reminders get two and none trails
        // at the end.
        if (i > 0) {
            auto *divider = new QFrame(host);
            divider->setFrameShape(QFrame::HLine);
            divider->setObjectName(QStringLiteral("health.reminder.divider"));
            QColor line = AppTheme::ink();
            line.setAlphaF(0.08f);
            divider->setStyleSheet(QStringLiteral("QFrame { color: %1; }").arg(reminderColorName(line)));
            m_rows->addWidget(divider);
        }
        m_rows->addWidget(row(reminders.at(i), host));
    }
    // Without reminders the row area is hidden, leaving the space to the empty hint.
    host->setVisible(!reminders.isEmpty());
    // The error is a localization key, not text to show. Without one the label is emptied as well
    // as hidden, so no old message lingers.
    const std::optional<QString> &error = m_scheduler.lastError();
    m_error->setVisible(error.has_value());
    m_error->setText(error ? AppLocalization::string(*error) : QString());
}

#include "moc_HealthReminderCard.cpp"
