/*
 * Builds the form for one health reading and keeps it in step with HealthLogModel in both
 * directions. Edits go from the widgets' signals into the model, and refresh() copies the model
 * back, showing just the rows for the current metric. While copying texts and the time it blocks
 * signals, so a value being shown is not taken for a new edit. Keyboard focus is shared the same
 * way: the event filter reports it to the model, and refresh() moves it to the field the model
 * names. The card does not call refresh() itself, so its owner has to after building and after
 * model changes.
 */
#include "features/health/HealthEntryCard.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthPhotoScanBlock.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"

// Builds one input with its signal connections and registers it in m_inputs, through which
// refresh() and eventFilter() find it. With withTitle false the caption and unit label are left
// out and the caller places its own.
QWidget *HealthEntryCard::buildInput(
    InputField field, const QString &title, const QString &unit, const QString &placeholder, int size, bool withTitle)
{
    // Created without a parent; the layout the caller adds it to gives it one and with it an
    // owner.
    auto *host = new QWidget;
    auto *layout = ToolScreenCanvas::section(host, 6);
    if (withTitle)
        layout->addWidget(HealthCardParts::caption(title, host));
    auto *input = new QLineEdit(host);
    const QString name = QStringLiteral("health.input.") + InputFields.rawValue(field);
    input->setObjectName(name);
    input->setPlaceholderText(placeholder);
    // A screen reader gets title and unit together, such as the systolic title followed by \",
    // mmHg\", since the unit is otherwise a separate label.
    input->setAccessibleName(title + QStringLiteral(", ") + unit);
    input->setMinimumHeight(48);
    // Sizes above 16 are bold: the main values at 22 are, the optional pulse at 15 is not.
    QFont font = ComponentFont::sized(size, size > 16 ? QFont::Bold : QFont::Normal);
    input->setFont(font);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.1f);
    input->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                       " padding: 0 10px; } QLineEdit:focus { border: 1.5px solid %4; }")
            .arg(HealthCardParts::colorName(AppTheme::canvas()), HealthCardParts::colorName(AppTheme::ink()),
                HealthCardParts::colorName(outline), HealthCardParts::colorName(HealthLogModel::accent())));
    // Glucose and weight may have decimals, such as 5.6 or 65.0, so their on-screen keyboard needs
    // a separator. These are hints for input methods and reject nothing typed on a hardware
    // keyboard; the text reaches the model as entered.
    input->setInputMethodHints(
        field == InputField::glucose || field == InputField::weight ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    // Lets eventFilter() see focus entering and leaving this input.
    input->installEventFilter(this);
    // textChanged also fires for setText(), which is why refresh() blocks the input's signals
    // while it writes.
    connect(input, &QLineEdit::textChanged, this, [this, field](const QString &text) { m_model.setText(field, text); });
    // Return moves on like the step button, and does nothing when the model has no next step. It
    // does not save.
    connect(input, &QLineEdit::returnPressed, this, [this] {
        if (m_model.hasNextStep())
            m_model.nextStep();
    });
    // One input per field: a second call for the same field would replace the first in the map,
    // and refresh() would stop updating that one.
    m_inputs.insert(field, input);
    layout->addWidget(input);
    if (withTitle) {
        auto *unitLabel = HealthCardParts::plainLabel(host, 11, AppTheme::mutedInk(), QFont::Medium);
        unitLabel->setObjectName(QStringLiteral("health.unit.") + InputFields.rawValue(field));
        unitLabel->setText(unit);
        layout->addWidget(unitLabel);
        // Kept because its text follows the chosen unit. refresh() uses the pointer unchecked, so
        // the glucose input has to be built with withTitle true.
        if (field == InputField::glucose)
            m_glucoseUnitLabel = unitLabel;
    }
    return host;
}

QWidget *HealthEntryCard::buildSessionSelector()
{
    // Has no parent yet; adding it to the card's layout gives it one.
    m_sessionButton = new QToolButton;
    m_sessionButton->setObjectName(QStringLiteral("health.session.selector"));
    // The whole button opens the menu on press, with no separate arrow part.
    m_sessionButton->setPopupMode(QToolButton::InstantPopup);
    m_sessionButton->setCursor(Qt::PointingHandCursor);
    m_sessionButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    // The label row: "Session", the session in bold, how it was chosen, and a chevron.
    auto *row = new QHBoxLayout(m_sessionButton);
    // The labels sit in a layout inside the button. QToolButton works out its size from its own
    // text and icon, not from this layout, so refreshSession() sets the size by hand.
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(6);
    const auto part = [this, row](QFont::Weight weight) {
        QLabel *label = HealthCardParts::plainLabel(m_sessionButton, 12, AppTheme::mutedInk(), weight);
        label->setWordWrap(false);
        // Presses pass through the labels to the button beneath; otherwise clicking the text would
        // not be handled by the button directly.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        return label;
    };
    part(QFont::Normal)->setText(AppLocalization::string("health.session"));
    m_sessionValue = part(QFont::DemiBold);
    m_sessionState = part(QFont::Normal);
    QLabel *chevron = part(QFont::Normal);
    chevron->setPixmap(
        SystemSymbols::tinted(QStringLiteral("chevron.down"), 10, AppTheme::mutedInk(), devicePixelRatioF()));
    auto *menu = new QMenu(m_sessionButton);
    // The menu is rebuilt each time it opens, so the check mark and the reset entry match the
    // model at that moment. clear() deletes the actions the menu owns, and their connections go
    // with them, so none pile up.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const BPSession session : BPSessions.allCases()) {
            QAction *action
                = menu->addAction(HealthLogModel::keyedText("health.session.", BPSessions.rawValue(session)));
            action->setCheckable(true);
            action->setChecked(session == m_model.session());
            // The session is captured by value, as the loop variable is gone by the time the
            // action fires.
            connect(action, &QAction::triggered, this, [this, session] { m_model.chooseSession(session); });
        }
        // Going back to the automatic choice is offered only after a manual one.
        if (m_model.sessionTouched()) {
            menu->addSeparator();
            connect(menu->addAction(AppLocalization::string("health.session.autoReset")), &QAction::triggered, this,
                [this] { m_model.resetSession(); });
        }
    });
    m_sessionButton->setMenu(menu);
    return m_sessionButton;
}

// Builds the rows of all three metrics once; refresh() then switches between them by visibility.
// Values typed under one metric therefore stay in their widgets while another is shown.
HealthEntryCard::HealthEntryCard(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout *layout = HealthCardParts::cardLayout(this, QStringLiteral("health-entry-form"), 14);

    // Blood pressure: three inputs in a row, and the keyboard step under them.
    m_pressureRow = new QWidget(this);
    auto *pressureLayout = ToolScreenCanvas::section(m_pressureRow, 8);
    auto *pressureInputs = new QHBoxLayout;
    pressureInputs->setSpacing(10);
    pressureInputs->addWidget(buildInput(InputField::systolic, AppLocalization::string("health.systolic"),
                                  QStringLiteral("mmHg"), QStringLiteral("120"), 22, true),
        1, Qt::AlignTop);
    pressureInputs->addWidget(buildInput(InputField::diastolic, AppLocalization::string("health.diastolic"),
                                  QStringLiteral("mmHg"), QStringLiteral("80"), 22, true),
        1, Qt::AlignTop);
    pressureInputs->addWidget(
        buildInput(InputField::pulse, AppLocalization::string("health.pulse"),
            AppLocalization::string("health.unit.pulse"), AppLocalization::string("health.optional"), 15, true),
        1, Qt::AlignTop);
    pressureLayout->addLayout(pressureInputs);
    m_nextButton = new QPushButton(AppLocalization::string("health.input.next"), m_pressureRow);
    m_nextButton->setObjectName(QStringLiteral("health.keyboard.next"));
    // Clicking the step button must not take the focus, so the input being edited keeps it until
    // the model names the next field.
    m_nextButton->setFocusPolicy(Qt::NoFocus);
    m_nextButton->setCursor(Qt::PointingHandCursor);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_model.nextStep(); });
    pressureLayout->addWidget(m_nextButton, 0, Qt::AlignRight);
    layout->addWidget(m_pressureRow);

    // Glucose: value and unit, then the timing.
    m_glucoseRows = new QWidget(this);
    auto *glucoseLayout = ToolScreenCanvas::section(m_glucoseRows, 14);
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(10);
    valueRow->addWidget(buildInput(InputField::glucose, AppLocalization::string("health.glucose.value"),
                            QStringLiteral("mmol/L"), QStringLiteral("5.6"), 22, true),
        1, Qt::AlignTop);
    auto *unitColumn = new QVBoxLayout;
    unitColumn->setSpacing(5);
    unitColumn->addWidget(HealthCardParts::caption(AppLocalization::string("health.glucose.unit"), m_glucoseRows));
    auto *unitPicker = new QWidget(m_glucoseRows);
    // Segment ids are list positions: 0 is mmol/L and 1 is mg/dL. They are cast straight to
    // GlucoseUnit here and back to int in refresh(), so the titles have to stand in the enum's
    // order.
    m_unitGroup = HealthCardParts::segmentedPicker(
        QStringLiteral("health-glucose-unit"), {QStringLiteral("mmol/L"), QStringLiteral("mg/dL")}, unitPicker);
    unitPicker->setAccessibleName(AppLocalization::string("health.glucose.unit"));
    onSegmentChosen(m_unitGroup, this, [this](int id) { m_model.setGlucoseUnit(GlucoseUnit(id)); });
    unitColumn->addWidget(unitPicker);
    unitColumn->addStretch(1);
    valueRow->addLayout(unitColumn, 1);
    glucoseLayout->addLayout(valueRow);
    glucoseLayout->addWidget(HealthCardParts::caption(AppLocalization::string("health.glucose.timing"), m_glucoseRows));
    auto *timingPicker = new QWidget(m_glucoseRows);
    // Titles follow allCases(), and the chosen position is cast to GlucoseTiming. The enum's
    // values must therefore count up from 0 in that same order, or a click would select a
    // different timing from the one shown.
    QStringList timings;
    for (const GlucoseTiming timing : GlucoseTimings.allCases())
        timings << HealthLogModel::keyedText("health.glucose.timing.", GlucoseTimings.rawValue(timing));
    m_timingGroup = HealthCardParts::segmentedPicker(QStringLiteral("health-glucose-timing"), timings, timingPicker);
    timingPicker->setAccessibleName(AppLocalization::string("health.glucose.timing"));
    onSegmentChosen(m_timingGroup, this, [this](int id) { m_model.setGlucoseTiming(GlucoseTiming(id)); });
    glucoseLayout->addWidget(timingPicker);
    layout->addWidget(m_glucoseRows);

    // Weight: one input and its unit.
    m_weightRow = new QWidget(this);
    auto *weightLayout = ToolScreenCanvas::section(m_weightRow, 5);
    weightLayout->addWidget(HealthCardParts::caption(AppLocalization::string("health.weight.value"), m_weightRow));
    auto *weightInputRow = new QHBoxLayout;
    weightInputRow->setSpacing(8);
    // Built without title and unit, because here the unit stands beside the input rather than
    // below it.
    QWidget *weightInput = buildInput(InputField::weight, AppLocalization::string("health.weight.value"),
        QStringLiteral("kg"), QStringLiteral("65.0"), 22, false);
    weightInput->setMaximumWidth(140);
    weightInputRow->addWidget(weightInput);
    QLabel *kilograms = HealthCardParts::plainLabel(m_weightRow, 13, AppTheme::mutedInk(), QFont::Medium);
    kilograms->setObjectName(QStringLiteral("health.unit.weight"));
    kilograms->setText(QStringLiteral("kg"));
    weightInputRow->addWidget(kilograms);
    weightInputRow->addStretch(1);
    weightLayout->addLayout(weightInputRow);
    layout->addWidget(m_weightRow);

    // Time of the measurement.
    auto *timeColumn = new QVBoxLayout;
    timeColumn->setSpacing(5);
    timeColumn->addWidget(HealthCardParts::caption(AppLocalization::string("health.time"), this));
    m_time = new QDateTimeEdit(this);
    m_time->setObjectName(QStringLiteral("health.time"));
    m_time->setAccessibleName(AppLocalization::string("health.time"));
    m_time->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_time->setCalendarPopup(true);
    m_time->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    m_time->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59)));
    connect(m_time, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &time) {
        // Editing starts from the model's time to keep its seconds: with 08:30:42 stored, changing
        // the minute to 31 stores 08:31:42. Taking the editor's value whole could lose the 42.
        QDateTime kept = m_model.measuredAt();
        // Seconds stay as they were; the editor shows minutes.
        kept.setDate(time.date());
        kept.setTime(QTime(time.time().hour(), time.time().minute(), kept.time().second()));
        m_model.setMeasuredAt(kept);
    });
    timeColumn->addWidget(m_time, 0, Qt::AlignLeft);
    layout->addLayout(timeColumn);

    // Session, blood pressure only.
    m_sessionRow = buildSessionSelector();
    layout->addWidget(m_sessionRow, 0, Qt::AlignLeft);

    // Note.
    auto *noteColumn = new QVBoxLayout;
    noteColumn->setSpacing(5);
    noteColumn->addWidget(HealthCardParts::caption(AppLocalization::string("health.note"), this));
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("health.note"));
    m_note->setAccessibleName(AppLocalization::string("health.note"));
    m_note->setPlaceholderText(AppLocalization::string("health.note.placeholder"));
    m_note->setMinimumHeight(48);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.1f);
    m_note->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px; padding: 0 10px; }")
            .arg(HealthCardParts::colorName(AppTheme::canvas()), HealthCardParts::colorName(outline)));
    // Like the inputs, the note reports every text change, so refresh() blocks its signals while
    // writing.
    connect(m_note, &QLineEdit::textChanged, &m_model, &HealthLogModel::setNote);
    noteColumn->addWidget(m_note);
    layout->addLayout(noteColumn);

    // The photo scan block, blood pressure and glucose only.
    m_scanBlock = new HealthPhotoScanBlock(m_model, this);
    layout->addWidget(m_scanBlock);

    m_error = new InlineErrorCard(QStringLiteral("health.error"), this);
    layout->addWidget(m_error);

    // Holds the local-only remark and the cancel button, shown while an existing entry is being
    // edited.
    m_editRow = new QWidget(this);
    auto *editLayout = new QHBoxLayout(m_editRow);
    editLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *localOnly = HealthCardParts::plainLabel(m_editRow, 12, AppTheme::mutedInk());
    localOnly->setText(AppLocalization::string("health.edit.localOnly"));
    editLayout->addWidget(localOnly, 1);
    auto *cancel = new QPushButton(AppLocalization::string("health.edit.cancel"), m_editRow);
    cancel->setObjectName(QStringLiteral("health.edit.cancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, &m_model, &HealthLogModel::cancelEdit);
    editLayout->addWidget(cancel);
    layout->addWidget(m_editRow);

    // One button serves new and edited entries: it calls save() for both, and refresh() changes
    // its title.
    m_save = new PrimaryToolActionButton(
        AppLocalization::string("health.save"), QStringLiteral("plus.circle.fill"), HealthLogModel::accent(),
        [this] { m_model.save(); }, this);
    m_save->setObjectName(QStringLiteral("health.save"));
    layout->addWidget(m_save);

    m_banner = HealthCardParts::plainLabel(this, 12.5, AppTheme::mutedInk());
    m_banner->setObjectName(QStringLiteral("health.banner"));
    layout->addWidget(m_banner);
}

bool HealthEntryCard::eventFilter(QObject *watched, QEvent *event)
{
    // Focus gained by an input, by mouse, keyboard or code, is reported to the model. The map is
    // searched by widget, since the event carries no field.
    if (event->type() == QEvent::FocusIn) {
        for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
            if (it.value() == watched)
                m_model.setFocusedField(it.key());
    } else if (event->type() == QEvent::FocusOut) {
        // The field is cleared if it is still the one losing focus and no widget in the
        // application has focus now. Qt updates focusWidget() before sending FocusOut, so a move
        // from one input to another does not clear it; the FocusIn branch records the new field
        // instead.
        const auto field = m_model.focusedField();
        if (field && m_inputs.value(*field) == watched && !QApplication::focusWidget())
            m_model.setFocusedField(std::nullopt);
    }
    // The filter just observes; the event goes on to the input, which needs it to show its cursor
    // and focus border.
    return QWidget::eventFilter(watched, event);
}

// Row visibility is set first, because the focus step further down skips inputs that are not
// visible.
void HealthEntryCard::refresh()
{
    const HealthMetric metric = m_model.metric();
    m_pressureRow->setVisible(metric == HealthMetric::bloodPressure);
    m_glucoseRows->setVisible(metric == HealthMetric::bloodGlucose);
    m_weightRow->setVisible(metric == HealthMetric::weight);
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
        if (it.value()->text() != m_model.text(it.key())) {
            // Without the blocker, setText() would write the value back to the model in the middle
            // of the refresh. Equal texts are skipped above because setText() moves the cursor to
            // the end, which would disturb someone typing in the middle.
            const QSignalBlocker blocker(it.value());
            it.value()->setText(m_model.text(it.key()));
        }
    const bool milligrams = m_model.glucoseUnit() == GlucoseUnit::mgdL;
    // Selects the segments for the model's unit and timing, using the enum values as ids.
    HealthCardParts::check(m_unitGroup, int(m_model.glucoseUnit()));
    HealthCardParts::check(m_timingGroup, int(m_model.glucoseTiming()));
    m_glucoseUnitLabel->setText(milligrams ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L"));
    // Both examples stand for about the same level: 5.6 mmol/L times 18 is roughly 100 mg/dL. Just
    // the placeholder changes here, not a value already typed.
    m_inputs.value(InputField::glucose)->setPlaceholderText(milligrams ? QStringLiteral("100") : QStringLiteral("5.6"));
    m_nextButton->setVisible(m_model.hasNextStep());
    // Carries out a step the model has decided on, such as nextStep(). An input that already has
    // the focus is left alone. The Tab reason makes QLineEdit select its content, so the next
    // digit replaces the old value.
    if (const auto field = m_model.focusedField()) {
        QLineEdit *input = m_inputs.value(*field);
        if (input->isVisible() && !input->hasFocus())
            input->setFocus(Qt::TabFocusReason);
    }

    const QDateTime shown = m_model.measuredAt();
    // Compared down to the minute, as the editor shows no more: 08:30:00 and 08:30:42 count as
    // equal and the editor is left untouched.
    if (m_time->dateTime().date() != shown.date() || m_time->time().hour() != shown.time().hour()
        || m_time->time().minute() != shown.time().minute()) {
        // Keeps dateTimeChanged from writing the shown time back to the model.
        const QSignalBlocker blocker(m_time);
        m_time->setDateTime(shown);
    }
    m_sessionRow->setVisible(metric == HealthMetric::bloodPressure);
    // Runs for every metric, so the selector is already right when blood pressure comes back into
    // view.
    refreshSession();
    if (m_note->text() != m_model.note()) {
        const QSignalBlocker blocker(m_note);
        m_note->setText(m_model.note());
    }
    m_scanBlock->refresh();

    m_error->setError(m_model.error());
    m_editRow->setVisible(m_model.editingEntry().has_value());
    // An entry being edited gives the button its edit title; without one it goes back to the plain
    // save title.
    m_save->setTitle(AppLocalization::string(m_model.editingEntry() ? "health.edit.save" : "health.save"));
    m_save->setActionDisabled(!m_model.canSave());
    m_banner->setVisible(m_model.banner().has_value());
    // Without a banner the label is hidden and its text emptied.
    m_banner->setText(m_model.banner().value_or(QString()));
}

// Writes the session's name and whether it was chosen by hand or estimated, then fits the button
// around them.
void HealthEntryCard::refreshSession()
{
    const QString session = HealthLogModel::keyedText("health.session.", BPSessions.rawValue(m_model.session()));
    const QString state
        = AppLocalization::string(m_model.sessionTouched() ? "health.session.manual" : "health.session.estimated");
    m_sessionValue->setText(session);
    m_sessionState->setText(state);
    // Has to follow the new texts: the layout's size hint depends on them, and a size kept from a
    // shorter session name would cut off a longer one.
    m_sessionButton->setFixedSize(m_sessionButton->layout()->sizeHint());
    // The inner labels are separate widgets, so the button itself is given the full wording:
    // caption, session and how it was chosen, joined by commas.
    m_sessionButton->setAccessibleName(
        QStringList {AppLocalization::string("health.session"), session, state}.join(QStringLiteral(", ")));
}

#include "moc_HealthEntryCard.cpp"
