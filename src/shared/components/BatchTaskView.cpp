/*
 * Builds the screen of a batch tool from a Setup and keeps it in step with a BatchTaskModel. User
 * actions go to the model or to the Setup's callbacks; the model's three change signals all lead
 * to refresh(), which reads the whole state again and sets every control from it. The view
 * therefore holds little state of its own: whether the file dialog is open and whether a drag is
 * over the queue card. The make functions create the widgets that refresh() relies on, so they
 * have to run first.
 */
#include "shared/components/BatchTaskView.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "platform/ui/FileDialogs.h"
#include "shared/AppTheme.h"
#include "shared/components/BatchDropHeader.h"
#include "shared/components/BatchQueueRow.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/ResultNotice.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitGuidance.h"
#include "shared/mactasks/BatchTaskModel.h"

namespace {

const QColor batchCancelRed(0xd7, 0x00, 0x15);

// Labels start empty and on one line; callers that need wrapping turn it on afterwards.
QLabel *batchLabel(const QString &objectName, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainTextLabel(QString(), font, color, parent);
    label->setObjectName(objectName);
    label->setWordWrap(false);
    return label;
}

} // namespace

// The model is held by reference and has to outlive the view. The history is only stored here and
// reaches the model in showEvent().
BatchTaskView::BatchTaskView(BatchTaskModel &model, ProcessingHistoryStore *history, Setup setup, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_history(history)
    , m_setup(std::move(setup))
{
    setObjectName(m_setup.name + QStringLiteral("-view"));
    setWindowTitle(AppLocalization::string(m_setup.windowTitleKey));
    ToolScreenCanvas::paint(this);

    auto *content = new QWidget;
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(m_setup.look.margins);
    auto *columnHost = new QWidget(content);
    // The column stops growing at 900 pixels, however wide the window is.
    columnHost->setMaximumWidth(900);
    auto *column = ToolScreenCanvas::section(columnHost, m_setup.look.columnSpacing);
    column->addWidget(makeHero());
    column->addWidget(makeControlCard());
    column->addWidget(makeQueueCard());
    column->addWidget(makeActionArea());
    column->addWidget(makeSummaryCard());
    column->addWidget(makeErrorLine());
    column->addStretch(1);
    centring->addWidget(columnHost, 1);
    centring->addStretch(0);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content, this);
    // A permanent scroll bar keeps the column's width the same when cards appear or vanish and the
    // content height changes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToolScreenCanvas::fill(this, scroll);

    // As refresh() does not depend on which signal called it, their order does not matter, and
    // several in a row only repeat the work.
    connect(&m_model, &BatchTaskModel::queueChanged, this, &BatchTaskView::refresh);
    connect(&m_model, &BatchTaskModel::runningChanged, this, &BatchTaskView::refresh);
    connect(&m_model, &BatchTaskModel::stateChanged, this, &BatchTaskView::refresh);
    // Sets the first state. It uses the widgets made above without null checks, so it cannot move
    // ahead of them.
    refresh();
}

QFont BatchTaskView::titleFont()
{
    QFont font = ComponentFont::title3(QFont::Bold);
    // Scales the bold title font by 1.3: 20 points become 26.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    return font;
}

// The result serves both as an object name and as a localization key: a name of "demo" gives
// "demo.run" and "demo.cta.idle". Changing the Setup's name therefore changes which texts are
// looked up.
QString BatchTaskView::key(const char *suffix) const
{
    return m_setup.name + QLatin1String(suffix);
}

QString BatchTaskView::segmentStyle() const
{
    const QColor ink = AppTheme::ink();
    const QColor teal = AppTheme::teal();
    // All six values go into one arg() call, which replaces the markers in a single pass, so a
    // percent sign inside a value is not taken for a marker. The padding is %6 although it stands
    // in the first rule, and %4 is used for both background and border.
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: %6; }"
                          "QPushButton:checked { color: white; background: %4; border-color: %4; font-weight: 600; }"
                          "QPushButton:disabled { color: %5; }")
        .arg(ink.name(), AppTheme::rgba(ink, 10), AppTheme::rgba(ink, 45), teal.name(),
            AppTheme::rgba(AppTheme::mutedInk(), 150), m_setup.look.segmentPadding);
}

QWidget *BatchTaskView::makeHero()
{
    auto *hero = new QWidget(this);
    hero->setObjectName(key(".hero"));
    auto *layout = ToolScreenCanvas::section(hero, 6);
    for (const HeroLine &line : m_setup.hero) {
        QLabel *label = batchLabel(line.key, line.font, line.color, hero);
        // A hero line's key names the label and also finds its text.
        label->setText(AppLocalization::string(line.key));
        label->setWordWrap(line.wordWrap);
        layout->addWidget(label);
    }
    return hero;
}

ToolSurfaceCard *BatchTaskView::makeControlCard()
{
    m_controlCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_controlCard->setObjectName(key(".controls"));
    QVBoxLayout *layout = m_controlCard->contentLayout();
    layout->setSpacing(m_setup.look.controlSpacing);

    auto *picker = new QWidget(m_controlCard);
    picker->setObjectName(m_setup.pickerKey);
    picker->setAccessibleName(AppLocalization::string(m_setup.pickerKey));
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(10);
    QLabel *pickerLabel = batchLabel(QString(), ComponentFont::subheadline(), AppTheme::ink(), picker);
    pickerLabel->setText(AppLocalization::string(m_setup.pickerKey));
    pickerRow->addWidget(pickerLabel);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_segmentGroup = new QButtonGroup(this);
    // Exclusive, so checking one segment unchecks the one before it.
    m_segmentGroup->setExclusive(true);
    const QString style = segmentStyle();
    for (const Segment &choice : m_setup.segments) {
        // "&" would be taken for a shortcut mark.
        auto *segment = new QPushButton(QString(choice.text).replace(QLatin1Char('&'), QStringLiteral("&&")), picker);
        segment->setObjectName(choice.objectName);
        segment->setAccessibleName(choice.accessibleName);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(style);
        // The group stores the Setup's own id for each segment. The same id comes back in
        // chooseSegment() and is what refresh() looks up through selectedSegment().
        m_segmentGroup->addButton(segment, choice.id);
        segments->addWidget(segment, 1);
    }
    pickerRow->addLayout(segments, 1);
    onSegmentChosen(m_segmentGroup, this, [this](int id) { m_setup.chooseSegment(id); });
    layout->addWidget(picker);

    m_controlRow = new QHBoxLayout;
    // The stretch goes on the side where the tool's control will sit: in front when that control
    // leads, so the lanes move to the right, otherwise behind them, so they stay on the left.
    // addToolControl() counts on this order.
    if (m_setup.toolControlLeads)
        m_controlRow->addStretch(1);
    m_lanesLabel = batchLabel(
        QStringLiteral("mac-batch.lanes.label"), ComponentFont::subheadline(), AppTheme::ink(), m_controlCard);
    m_controlRow->addWidget(m_lanesLabel);
    m_lanes = new QSpinBox(m_controlCard);
    m_lanes->setObjectName(QStringLiteral("mac-batch.lanes"));
    m_lanes->setRange(1, 4);
    m_lanes->setSingleStep(1);
    m_lanes->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    // Connected after setRange() on purpose of order: a new spin box holds 0, and the range lifts
    // it to 1 and signals the change. Connected earlier, that signal would overwrite the model's
    // lane count with 1.
    connect(m_lanes, &QSpinBox::valueChanged, this, [this](int lanes) { m_model.setLaneCount(lanes); });
    m_controlRow->addWidget(m_lanes);
    if (!m_setup.toolControlLeads)
        m_controlRow->addStretch(1);
    layout->addLayout(m_controlRow);
    return m_controlCard;
}

void BatchTaskView::addToolControl(QWidget *control)
{
    // Focus and reading order as though the control had been made in its place.
    if (m_setup.toolControlLeads) {
        // Inserting gives the control the card as its parent, which makes it a sibling of the
        // label. stackUnder() needs that, and it puts the control ahead of the label in the child
        // order.
        m_controlRow->insertWidget(0, control);
        control->stackUnder(m_lanesLabel);
        // constLast() must not be called on an empty list, and a Setup may have no segments. With
        // segments, Tab goes from the last one to the control and then to the lanes.
        if (!m_segmentGroup->buttons().isEmpty())
            setTabOrder(m_segmentGroup->buttons().constLast(), control);
        setTabOrder(control, m_lanes);
    } else {
        // Placed after the stretch, so the control ends up at the right edge, with Tab reaching it
        // from the lanes.
        m_controlRow->addWidget(control);
        setTabOrder(m_lanes, control);
    }
}

ToolSurfaceCard *BatchTaskView::makeQueueCard()
{
    m_queueCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_queueCard->setObjectName(key(".queue"));
    // The whole card takes drops, not just the header. Its drag events arrive in eventFilter(),
    // and the header only displays the state.
    m_queueCard->setAcceptDrops(true);
    m_queueCard->installEventFilter(this);
    QVBoxLayout *layout = m_queueCard->contentLayout();
    layout->setSpacing(m_setup.look.queueSpacing);

    m_dropHeader = new BatchDropHeader(key(".drop"), key(".drop.idle"), m_setup.dropSymbol, m_queueCard);
    connect(m_dropHeader, &QAbstractButton::clicked, this, &BatchTaskView::chooseFiles);
    layout->addWidget(m_dropHeader);

    m_clear = ToolButtonStyle::bordered(QStringLiteral("mac-tasks.clear"),
        AppLocalization::string(QStringLiteral("mac-tasks.clear")), AppTheme::mutedInk(), m_queueCard,
        QStringLiteral("trash"));
    connect(m_clear, &QPushButton::clicked, &m_model, &BatchTaskModel::clear);
    layout->addWidget(m_clear, 0, Qt::AlignLeft);

    m_empty = batchLabel(
        QStringLiteral("mac-batch.queue.empty"), ComponentFont::footnote(), AppTheme::mutedInk(), m_queueCard);
    m_empty->setText(AppLocalization::string(QStringLiteral("mac-batch.queue.empty")));
    layout->addWidget(m_empty);

    // The rows have a layout to themselves because showQueue() empties the one it is given; the
    // header, the clear button and the empty text must survive that.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    layout->addLayout(m_rows);
    return m_queueCard;
}

// Holds the run button and the running display in two areas, of which refresh() shows one at a
// time.
QWidget *BatchTaskView::makeActionArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    m_idleArea = new QWidget(area);
    auto *idle = new QVBoxLayout(m_idleArea);
    idle->setContentsMargins(0, 0, 0, 0);
    m_run = new PrimaryToolActionButton(
        AppLocalization::string(key(".cta.idle")), m_setup.runSymbol, AppTheme::teal(), [this] { m_setup.startRun(); },
        m_idleArea);
    m_run->setObjectName(key(".run"));
    idle->addWidget(m_run);
    layout->addWidget(m_idleArea);

    m_runningArea = new QWidget(area);
    m_runningArea->setObjectName(key(".running-area"));
    auto *running = ToolScreenCanvas::section(m_runningArea, 12);
    running->addWidget(new ToolWaitGuidance(false, false, m_runningArea));
    auto *indicator = new QHBoxLayout;
    QProgressBar *spinner = thinProgressBar(m_runningArea);
    spinner->setObjectName(key(".running"));
    // A range of 0 to 0 puts a QProgressBar in its busy state, without a percentage; the progress
    // of single files is shown in their rows.
    spinner->setRange(0, 0);
    spinner->setAccessibleName(AppLocalization::string(key(".running")));
    QLabel *runningLabel = batchLabel(QString(), ComponentFont::subheadline(), AppTheme::teal(), m_runningArea);
    runningLabel->setText(AppLocalization::string(key(".running")));
    indicator->addWidget(runningLabel);
    indicator->addWidget(spinner, 1);
    running->addLayout(indicator);
    QPushButton *cancel = ToolButtonStyle::bordered(QStringLiteral("mac-batch.action.cancel"),
        AppLocalization::string(QStringLiteral("mac-batch.action.cancel")), batchCancelRed, m_runningArea,
        QStringLiteral("xmark.circle"));
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cancel, &QPushButton::clicked, &m_model, &BatchTaskModel::cancelRun);
    running->addWidget(cancel);
    layout->addWidget(m_runningArea);
    return area;
}

ToolSurfaceCard *BatchTaskView::makeSummaryCard()
{
    m_summaryCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_summaryCard->setObjectName(key(".summary-card"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(tintedSymbolLabel(QStringLiteral("checkmark.seal.fill"), 16, AppTheme::teal(), m_summaryCard));
    m_summary = batchLabel(
        key(".summary"), ComponentFont::subheadline(QFont::Medium), m_setup.look.summaryColor, m_summaryCard);
    m_summary->setWordWrap(true);
    row->addWidget(m_summary, 1);
    m_reveal = ToolButtonStyle::bordered(QStringLiteral("mac-batch.reveal.finder"),
        AppLocalization::string(QStringLiteral("mac-batch.reveal.finder")), AppTheme::teal(), m_summaryCard,
        QStringLiteral("folder"));
    // The URL is looked up at the press and not when the button is made, as it changes from run to
    // run. The check comes first because an empty optional must not be dereferenced.
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (m_model.firstOutputURL())
            MacFinderHelper::revealInFinder(*m_model.firstOutputURL());
    });
    row->addWidget(m_reveal);
    m_summaryCard->contentLayout()->addLayout(row);
    m_notice = new ResultNotice(m_summaryCard);
    m_summaryCard->contentLayout()->addWidget(m_notice);
    return m_summaryCard;
}

QWidget *BatchTaskView::makeErrorLine()
{
    m_error = new InlineErrorCard(key(".error"), this);
    return m_error;
}

void BatchTaskView::showEvent(QShowEvent *event)
{
    // Done at each show, before the base class handles the event, so a view that is built but
    // never shown does not touch the model's context.
    m_model.setModelContext(m_history);
    QWidget::showEvent(event);
}

void BatchTaskView::chooseFiles()
{
    // One dialog at a time: presses are ignored from here until the callback below clears the
    // flag.
    if (m_showFileImporter)
        return;
    m_showFileImporter = true;
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(key(".picker.title"));
    // Label and patterns are joined as they are, so any separator has to be part of one of them.
    request.nameFilter = AppLocalization::string(key(".picker.filter")) + m_setup.filePatterns;
    request.multiple = true;
    request.objectName = key(".file-importer");
    // The view can be destroyed while the dialog is open. The QPointer then turns null, and the
    // callback returns before it touches a member.
    FileDialogs::chooseFiles(this, request, [guard = QPointer<BatchTaskView>(this)](const QStringList &files) {
        if (!guard)
            return;
        // Cleared before the list is looked at, so an empty choice queues nothing but still lets
        // the dialog open again.
        guard->m_showFileImporter = false;
        if (!files.isEmpty())
            guard->m_model.enqueue(files);
    });
}

void BatchTaskView::setDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    m_dropHeader->setTargeted(targeted);
}

// Handles drags for the queue card; events of other objects and of other types go on to the base
// class.
bool BatchTaskView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_queueCard)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        // A drag with URLs is let in before it is known whether they are local files; the drop
        // sorts that out. Other drags are consumed without being accepted, and the header stays as
        // it was.
        if (drag->mimeData()->hasUrls() || (m_setup.acceptsImageDrags && drag->mimeData()->hasImage())) {
            setDropTargeted(true);
            drag->acceptProposedAction();
        }
        return true;
    }
    case QEvent::DragLeave:
        setDropTargeted(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Qt sends no DragLeave after a drop, so the highlight has to be taken back here as well.
        setDropTargeted(false);
        // Only local files, one call each: a web address never names a file here, whatever its
        // path says, and image data without a file is ignored.
        for (const QUrl &url : drop->mimeData()->urls()) {
            if (url.isLocalFile())
                m_model.enqueue({url.toLocalFile()});
        }
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Brings all controls in line with the model and the Setup. It can be called at any time after
// construction and as often as needed.
void BatchTaskView::refresh()
{
    const bool running = m_model.isRunning();
    const QList<BatchItem> &queue = m_model.queue();

    // button() gives null for an id that no segment has, and the checked segment then stays as it
    // is.
    if (QAbstractButton *segment = m_segmentGroup->button(m_setup.selectedSegment()); segment && !segment->isChecked())
        segment->setChecked(true);
    for (QAbstractButton *segment : m_segmentGroup->buttons())
        segment->setEnabled(!running);
    {
        // Without the blocker, setValue() would signal a change and send the count straight back
        // to the model in the middle of a refresh.
        const QSignalBlocker blockLanes(m_lanes);
        m_lanes->setValue(m_model.laneCount());
    }
    m_lanes->setEnabled(!running);
    // Reads the spin box and not the model, so the text names the number on show, which the range
    // limits to 1 to 4.
    const QString lanesText = AppLocalization::plural(QStringLiteral("mac-batch.lanes.format"), m_lanes->value());
    m_lanesLabel->setText(lanesText);
    m_lanes->setAccessibleName(lanesText);

    m_dropHeader->setEnabled(!running);
    // Clearing is offered only for a queue with items and no run in progress, while the empty text
    // depends on the queue alone.
    m_clear->setVisible(!queue.isEmpty() && !running);
    m_empty->setVisible(queue.isEmpty());
    // While the items stay the same, this only updates the existing rows, so progress changes do
    // not rebuild the list.
    BatchQueueRow::showQueue(m_rows, queue, key(".row"), m_setup.look.statusWidth, m_queueCard);

    m_idleArea->setVisible(!running);
    m_runningArea->setVisible(running);
    // The title counts all queued items, but the button is enabled by unfinished ones: with five
    // items, all finished, it names 5 and is disabled.
    m_run->setTitle(queue.isEmpty() ? AppLocalization::string(key(".cta.idle"))
                                    : AppLocalization::plural(key(".cta.run.format"), queue.size()));
    m_run->setActionDisabled(!m_model.hasUnfinished());

    // Either a summary or a notice is enough to show the card, so the summary line can be empty
    // while the card is visible. The reveal button depends on an output of its own.
    m_summaryCard->setVisible(m_model.summaryText().has_value() || m_model.resultNotice().has_value());
    m_summary->setText(m_model.summaryText().value_or(QString()));
    m_reveal->setVisible(m_model.firstOutputURL().has_value());
    m_notice->setNotice(m_model.resultNotice());
    m_error->setError(m_model.error());
}

#include "moc_BatchTaskView.cpp"
