#include "features/conversion/videoslimming/MacVideoSlimmingView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/MacFinderHelper.h"
#include "shared/components/BatchDropHeader.h"
#include "shared/components/BatchQueueRow.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitGuidance.h"
#include "shared/mactasks/MacVideoTaskModel.h"

namespace {

const QColor orange(0xff, 0x95, 0x00);
const QColor cancelRed(0xd7, 0x00, 0x15);

QString text(const char *key)
{
    return AppLocalization::string(QLatin1String(key));
}

QLabel *plainLabel(const QString &objectName, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainTextLabel(QString(), font, color, parent);
    label->setObjectName(objectName);
    label->setWordWrap(false);
    return label;
}

QLabel *symbolLabel(const QString &symbol, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SystemSymbols::tinted(symbol, 16, color, parent->devicePixelRatioF()));
    label->setFixedSize(16, 16);
    return label;
}

// The labels of the quality segments.
QString segmentLabel(VideoSlimmingQuality quality)
{
    switch (quality) {
    case VideoSlimmingQuality::compact:
        return AppLocalization::string(QStringLiteral("省空间"));
    case VideoSlimmingQuality::standard:
        return AppLocalization::string(QStringLiteral("推荐"));
    case VideoSlimmingQuality::high:
        return AppLocalization::string(QStringLiteral("清晰"));
    }
    return {};
}

QString segmentStyle()
{
    const QColor ink = AppTheme::ink();
    const QColor teal = AppTheme::teal();
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 5px 12px; }"
                          "QPushButton:checked { color: white; background: %4; border-color: %4; font-weight: 600; }"
                          "QPushButton:disabled { color: %5; }")
        .arg(ink.name(), AppTheme::rgba(ink, 10), AppTheme::rgba(ink, 45), teal.name(),
             AppTheme::rgba(AppTheme::mutedInk(), 150));
}

} // namespace

MacVideoSlimmingView::MacVideoSlimmingView(MacVideoTaskModel &model, ProcessingHistoryStore *history, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_history(history)
{
    setObjectName(QStringLiteral("mac-videoslim-view"));
    setWindowTitle(text("mac-videoslim.nav"));
    ToolScreenCanvas::paint(this);

    auto *content = new QWidget;
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(28, 20, 28, 28);
    auto *columnHost = new QWidget(content);
    columnHost->setMaximumWidth(900);
    auto *column = ToolScreenCanvas::section(columnHost, 20);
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
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToolScreenCanvas::fill(this, scroll);

    connect(&m_model, &MacBatchTaskModel::queueChanged, this, &MacVideoSlimmingView::refresh);
    connect(&m_model, &MacBatchTaskModel::runningChanged, this, &MacVideoSlimmingView::refresh);
    connect(&m_model, &MacVideoTaskModel::stateChanged, this, &MacVideoSlimmingView::refresh);
    refresh();
}

QWidget *MacVideoSlimmingView::makeHero()
{
    auto *hero = new QWidget(this);
    hero->setObjectName(QStringLiteral("mac-videoslim.hero"));
    auto *layout = ToolScreenCanvas::section(hero, 6);
    QFont titleFont = ComponentFont::title3(QFont::Bold);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    QLabel *title = plainLabel(QStringLiteral("mac-videoslim.hero.title"), titleFont, AppTheme::ink(), hero);
    title->setText(text("mac-videoslim.hero.title"));
    QLabel *subtitle
        = plainLabel(QStringLiteral("mac-videoslim.hero.subtitle"), ComponentFont::subheadline(), AppTheme::mutedInk(), hero);
    subtitle->setText(text("mac-videoslim.hero.subtitle"));
    subtitle->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    return hero;
}

ToolSurfaceCard *MacVideoSlimmingView::makeControlCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), this);
    card->setObjectName(QStringLiteral("mac-videoslim.controls"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(12);

    auto *picker = new QWidget(card);
    picker->setObjectName(QStringLiteral("mac-videoslim.picker.quality"));
    picker->setAccessibleName(text("mac-videoslim.picker.quality"));
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(10);
    QLabel *pickerLabel = plainLabel(QString(), ComponentFont::subheadline(), AppTheme::ink(), picker);
    pickerLabel->setText(text("mac-videoslim.picker.quality"));
    pickerRow->addWidget(pickerLabel);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_qualityGroup = new QButtonGroup(this);
    m_qualityGroup->setExclusive(true);
    for (VideoSlimmingQuality quality : VideoSlimmingQualities::allCases()) {
        auto *segment = new QPushButton(segmentLabel(quality), picker);
        segment->setObjectName(QStringLiteral("mac-videoslim.quality.") + VideoSlimmingQualities::rawValue(quality));
        segment->setAccessibleName(segment->text());
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(segmentStyle());
        m_qualityGroup->addButton(segment, int(quality));
        segments->addWidget(segment, 1);
    }
    pickerRow->addLayout(segments, 1);
    onSegmentChosen(m_qualityGroup, this,
                    [this](int id) { m_model.setQuality(static_cast<VideoSlimmingQuality>(id)); });
    layout->addWidget(picker);

    auto *row = new QHBoxLayout;
    m_mute = new QCheckBox(text("mac-videoslim.mute"), card);
    m_mute->setObjectName(QStringLiteral("mac-videoslim.mute"));
    m_mute->setFont(ComponentFont::subheadline());
    m_mute->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: %1; border-radius: 3px; }")
                              .arg(AppTheme::teal().name()));
    connect(m_mute, &QCheckBox::toggled, this, [this](bool muted) { m_model.setMuted(muted); });
    row->addWidget(m_mute);
    row->addStretch(1);
    m_lanesLabel = plainLabel(QStringLiteral("mac-batch.lanes.label"), ComponentFont::subheadline(), AppTheme::ink(), card);
    row->addWidget(m_lanesLabel);
    m_lanes = new QSpinBox(card);
    m_lanes->setObjectName(QStringLiteral("mac-batch.lanes"));
    m_lanes->setRange(1, 4);
    m_lanes->setSingleStep(1);
    m_lanes->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    connect(m_lanes, &QSpinBox::valueChanged, this, [this](int lanes) { m_model.setLaneCount(lanes); });
    row->addWidget(m_lanes);
    layout->addLayout(row);
    return card;
}

ToolSurfaceCard *MacVideoSlimmingView::makeQueueCard()
{
    m_queueCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_queueCard->setObjectName(QStringLiteral("mac-videoslim.queue"));
    m_queueCard->setAcceptDrops(true);
    m_queueCard->installEventFilter(this);
    QVBoxLayout *layout = m_queueCard->contentLayout();
    layout->setSpacing(10);

    m_dropHeader = new BatchDropHeader(QStringLiteral("mac-videoslim.drop"), QStringLiteral("mac-videoslim.drop.idle"),
                                       QStringLiteral("arrow.down.doc.on.clipboard"), m_queueCard);
    connect(m_dropHeader, &QAbstractButton::clicked, this, &MacVideoSlimmingView::chooseFiles);
    layout->addWidget(m_dropHeader);

    m_clear = ToolButtonStyle::bordered(QStringLiteral("mac-tasks.clear"), text("mac-tasks.clear"), AppTheme::mutedInk(),
                                        m_queueCard, QStringLiteral("trash"));
    connect(m_clear, &QPushButton::clicked, &m_model, &MacVideoTaskModel::clear);
    layout->addWidget(m_clear, 0, Qt::AlignLeft);

    m_empty = plainLabel(QStringLiteral("mac-batch.queue.empty"), ComponentFont::footnote(), AppTheme::mutedInk(),
                         m_queueCard);
    m_empty->setText(text("mac-batch.queue.empty"));
    layout->addWidget(m_empty);

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    layout->addLayout(m_rows);
    return m_queueCard;
}

QWidget *MacVideoSlimmingView::makeActionArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    m_idleArea = new QWidget(area);
    auto *idle = new QVBoxLayout(m_idleArea);
    idle->setContentsMargins(0, 0, 0, 0);
    m_run = new PrimaryToolActionButton(text("mac-videoslim.cta.idle"), QStringLiteral("film.stack"), AppTheme::teal(),
                                        [this] { m_model.startRun(); }, m_idleArea);
    m_run->setObjectName(QStringLiteral("mac-videoslim.run"));
    idle->addWidget(m_run);
    layout->addWidget(m_idleArea);

    m_runningArea = new QWidget(area);
    m_runningArea->setObjectName(QStringLiteral("mac-videoslim.running-area"));
    auto *running = ToolScreenCanvas::section(m_runningArea, 12);
    running->addWidget(new ToolWaitGuidance(false, false, m_runningArea));
    auto *indicator = new QHBoxLayout;
    QProgressBar *spinner = thinProgressBar(m_runningArea);
    spinner->setObjectName(QStringLiteral("mac-videoslim.running"));
    spinner->setRange(0, 0);
    spinner->setAccessibleName(text("mac-videoslim.running"));
    QLabel *runningLabel = plainLabel(QString(), ComponentFont::subheadline(), AppTheme::teal(), m_runningArea);
    runningLabel->setText(text("mac-videoslim.running"));
    indicator->addWidget(runningLabel);
    indicator->addWidget(spinner, 1);
    running->addLayout(indicator);
    QPushButton *cancel = ToolButtonStyle::bordered(QStringLiteral("mac-batch.action.cancel"),
                                                    text("mac-batch.action.cancel"), cancelRed, m_runningArea,
                                                    QStringLiteral("xmark.circle"));
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cancel, &QPushButton::clicked, &m_model, &MacVideoTaskModel::cancelRun);
    running->addWidget(cancel);
    layout->addWidget(m_runningArea);
    return area;
}

ToolSurfaceCard *MacVideoSlimmingView::makeSummaryCard()
{
    m_summaryCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_summaryCard->setObjectName(QStringLiteral("mac-videoslim.summary-card"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"), AppTheme::teal(), m_summaryCard));
    m_summary = plainLabel(QStringLiteral("mac-videoslim.summary"), ComponentFont::subheadline(QFont::Medium),
                           AppTheme::ink(), m_summaryCard);
    m_summary->setWordWrap(true);
    row->addWidget(m_summary, 1);
    m_reveal = ToolButtonStyle::bordered(QStringLiteral("mac-batch.reveal.finder"), text("mac-batch.reveal.finder"),
                                         AppTheme::teal(), m_summaryCard, QStringLiteral("folder"));
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (m_model.firstOutputURL())
            MacFinderHelper::revealInFinder(*m_model.firstOutputURL());
    });
    row->addWidget(m_reveal);
    m_summaryCard->contentLayout()->addLayout(row);
    return m_summaryCard;
}

QWidget *MacVideoSlimmingView::makeErrorLine()
{
    m_errorLine = new QWidget(this);
    auto *row = new QHBoxLayout(m_errorLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, m_errorLine));
    m_error = plainLabel(QStringLiteral("mac-videoslim.error"), ComponentFont::subheadline(), orange, m_errorLine);
    m_error->setWordWrap(true);
    row->addWidget(m_error, 1);
    return m_errorLine;
}

void MacVideoSlimmingView::showEvent(QShowEvent *event)
{
    m_model.setModelContext(m_history);
    QWidget::showEvent(event);
}

void MacVideoSlimmingView::chooseFiles()
{
    if (m_showFileImporter)
        return;
    m_showFileImporter = true;
    FileDialogs::FilesRequest request;
    request.title = text("mac-videoslim.picker.title");
    request.nameFilter = text("mac-videoslim.picker.filter") + QStringLiteral(" (*.mp4 *.mov *.m4v *.MP4 *.MOV *.M4V)");
    request.multiple = true;
    request.objectName = QStringLiteral("mac-videoslim.file-importer");
    FileDialogs::chooseFiles(this, request, [guard = QPointer<MacVideoSlimmingView>(this)](const QStringList &files) {
        if (!guard)
            return;
        guard->m_showFileImporter = false;
        if (!files.isEmpty())
            guard->m_model.enqueue(files);
    });
}

void MacVideoSlimmingView::setDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    m_dropHeader->setTargeted(targeted);
}

bool MacVideoSlimmingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_queueCard)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasUrls()) {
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
        setDropTargeted(false);
        // Only local files; a web address never names a file here, whatever its path says.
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

void MacVideoSlimmingView::refresh()
{
    const bool running = m_model.isRunning();
    const QList<MacBatchItem> &queue = m_model.queue();

    if (QAbstractButton *segment = m_qualityGroup->button(int(m_model.quality())); segment && !segment->isChecked())
        segment->setChecked(true);
    for (QAbstractButton *segment : m_qualityGroup->buttons())
        segment->setEnabled(!running);
    {
        const QSignalBlocker blockMute(m_mute);
        m_mute->setChecked(m_model.isMuted());
    }
    m_mute->setEnabled(!running);
    {
        const QSignalBlocker blockLanes(m_lanes);
        m_lanes->setValue(m_model.laneCount());
    }
    m_lanes->setEnabled(!running);
    const QString lanesText = AppLocalization::plural(QStringLiteral("mac-batch.lanes.format"), m_lanes->value());
    m_lanesLabel->setText(lanesText);
    m_lanes->setAccessibleName(lanesText);

    m_dropHeader->setEnabled(!running);
    m_clear->setVisible(!queue.isEmpty() && !running);
    m_empty->setVisible(queue.isEmpty());
    refreshQueue();

    m_idleArea->setVisible(!running);
    m_runningArea->setVisible(running);
    m_run->setTitle(queue.isEmpty() ? text("mac-videoslim.cta.idle")
                                    : AppLocalization::plural(QStringLiteral("mac-videoslim.cta.run.format"),
                                                              queue.size()));
    m_run->setActionDisabled(std::all_of(queue.cbegin(), queue.cend(),
                                         [](const MacBatchItem &item) { return item.output.has_value(); }));

    m_summaryCard->setVisible(m_model.summaryText().has_value());
    m_summary->setText(m_model.summaryText().value_or(QString()));
    m_reveal->setVisible(m_model.firstOutputURL().has_value());
    m_errorLine->setVisible(m_model.errorMessage().has_value());
    m_error->setText(m_model.errorMessage().value_or(QString()));
}

void MacVideoSlimmingView::refreshQueue()
{
    BatchQueueRow::showQueue(m_rows, m_model.queue(), QStringLiteral("mac-videoslim.row"), 150, m_queueCard);
}

#include "moc_MacVideoSlimmingView.cpp"
