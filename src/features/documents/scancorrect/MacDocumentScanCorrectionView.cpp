#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"

#include <QButtonGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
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
#include "core/models/DocumentFilterMode.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/BatchDropHeader.h"
#include "shared/components/BatchQueueRow.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitGuidance.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"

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

QString segmentStyle()
{
    const QColor ink = AppTheme::ink();
    const QColor teal = AppTheme::teal();
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 5px 8px; }"
                          "QPushButton:checked { color: white; background: %4; border-color: %4; font-weight: 600; }"
                          "QPushButton:disabled { color: %5; }")
        .arg(ink.name(), AppTheme::rgba(ink, 10), AppTheme::rgba(ink, 45), teal.name(),
             AppTheme::rgba(AppTheme::mutedInk(), 150));
}

} // namespace

MacDocumentScanCorrectionView::MacDocumentScanCorrectionView(MacCorrectionTaskModel &model,
                                                             ProcessingHistoryStore *history, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_history(history)
{
    setObjectName(QStringLiteral("mac-scancorrect-view"));
    setWindowTitle(text("tool.scan-correct.title"));
    ToolScreenCanvas::paint(this);

    auto *content = new QWidget;
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(24, 24, 24, 24);
    auto *columnHost = new QWidget(content);
    columnHost->setMaximumWidth(900);
    auto *column = ToolScreenCanvas::section(columnHost, 18);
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

    connect(&m_model, &MacBatchTaskModel::queueChanged, this, &MacDocumentScanCorrectionView::refresh);
    connect(&m_model, &MacBatchTaskModel::runningChanged, this, &MacDocumentScanCorrectionView::refresh);
    connect(&m_model, &MacCorrectionTaskModel::stateChanged, this, &MacDocumentScanCorrectionView::refresh);
    refresh();
}

QWidget *MacDocumentScanCorrectionView::makeHero()
{
    auto *hero = new QWidget(this);
    hero->setObjectName(QStringLiteral("mac-scancorrect.hero"));
    auto *layout = ToolScreenCanvas::section(hero, 6);
    QFont titleFont = ComponentFont::title3(QFont::Bold);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    const struct
    {
        const char *key;
        QFont font;
        QColor color;
    } lines[] = {{"tool.scan-correct.title", titleFont, AppTheme::ink()},
                 {"mac-scancorrect.hero.subtitle", ComponentFont::subheadline(), AppTheme::mutedInk()},
                 {"mac-scancorrect.resolution.limit", ComponentFont::footnote(), AppTheme::mutedInk()}};
    for (const auto &line : lines) {
        QLabel *label = plainLabel(QLatin1String(line.key), line.font, line.color, hero);
        label->setText(text(line.key));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return hero;
}

ToolSurfaceCard *MacDocumentScanCorrectionView::makeControlCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), this);
    card->setObjectName(QStringLiteral("mac-scancorrect.controls"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);

    auto *picker = new QWidget(card);
    picker->setObjectName(QStringLiteral("mac-scancorrect.filter"));
    picker->setAccessibleName(text("mac-scancorrect.filter"));
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(10);
    QLabel *pickerLabel = plainLabel(QString(), ComponentFont::subheadline(), AppTheme::ink(), picker);
    pickerLabel->setText(text("mac-scancorrect.filter"));
    pickerRow->addWidget(pickerLabel);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_filterGroup = new QButtonGroup(this);
    m_filterGroup->setExclusive(true);
    for (DocumentFilterMode mode : DocumentFilterModes::allCases) {
        // "&" would be taken for a shortcut mark.
        auto *segment = new QPushButton(DocumentFilterModes::title(mode).replace(QLatin1Char('&'), QStringLiteral("&&")), picker);
        segment->setObjectName(QStringLiteral("mac-scancorrect.filter.") + DocumentFilterModes::rawValue(mode));
        segment->setAccessibleName(DocumentFilterModes::title(mode));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(segmentStyle());
        m_filterGroup->addButton(segment, int(mode));
        segments->addWidget(segment, 1);
    }
    pickerRow->addLayout(segments, 1);
    onSegmentChosen(m_filterGroup, this,
                    [this](int id) { m_model.setFilterMode(static_cast<DocumentFilterMode>(id)); });
    layout->addWidget(picker);

    auto *row = new QHBoxLayout;
    m_lanesLabel = plainLabel(QStringLiteral("mac-batch.lanes.label"), ComponentFont::subheadline(), AppTheme::ink(), card);
    row->addWidget(m_lanesLabel);
    m_lanes = new QSpinBox(card);
    m_lanes->setObjectName(QStringLiteral("mac-batch.lanes"));
    m_lanes->setRange(1, 4);
    m_lanes->setSingleStep(1);
    m_lanes->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    connect(m_lanes, &QSpinBox::valueChanged, this, [this](int lanes) { m_model.setLaneCount(lanes); });
    row->addWidget(m_lanes);
    row->addStretch(1);
    m_folder = ToolButtonStyle::bordered(QStringLiteral("mac-scancorrect.output"), QString(), AppTheme::ink(), card,
                                         QStringLiteral("folder"));
    connect(m_folder, &QPushButton::clicked, this, &MacDocumentScanCorrectionView::chooseFolder);
    row->addWidget(m_folder);
    layout->addLayout(row);
    return card;
}

ToolSurfaceCard *MacDocumentScanCorrectionView::makeQueueCard()
{
    m_queueCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_queueCard->setObjectName(QStringLiteral("mac-scancorrect.queue"));
    m_queueCard->setAcceptDrops(true);
    m_queueCard->installEventFilter(this);
    QVBoxLayout *layout = m_queueCard->contentLayout();
    layout->setSpacing(12);

    m_dropHeader = new BatchDropHeader(QStringLiteral("mac-scancorrect.drop"), QStringLiteral("mac-scancorrect.drop.idle"),
                                       QStringLiteral("photo.stack"), m_queueCard);
    connect(m_dropHeader, &QAbstractButton::clicked, this, &MacDocumentScanCorrectionView::chooseFiles);
    layout->addWidget(m_dropHeader);

    m_clear = ToolButtonStyle::bordered(QStringLiteral("mac-tasks.clear"), text("mac-tasks.clear"), AppTheme::mutedInk(),
                                        m_queueCard, QStringLiteral("trash"));
    connect(m_clear, &QPushButton::clicked, &m_model, &MacCorrectionTaskModel::clear);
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

QWidget *MacDocumentScanCorrectionView::makeActionArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    m_idleArea = new QWidget(area);
    auto *idle = new QVBoxLayout(m_idleArea);
    idle->setContentsMargins(0, 0, 0, 0);
    m_run = new PrimaryToolActionButton(text("mac-scancorrect.cta.idle"), QStringLiteral("doc.viewfinder"),
                                        AppTheme::teal(), [this] { m_model.startRun(); }, m_idleArea);
    m_run->setObjectName(QStringLiteral("mac-scancorrect.run"));
    idle->addWidget(m_run);
    layout->addWidget(m_idleArea);

    m_runningArea = new QWidget(area);
    m_runningArea->setObjectName(QStringLiteral("mac-scancorrect.running-area"));
    auto *running = ToolScreenCanvas::section(m_runningArea, 12);
    running->addWidget(new ToolWaitGuidance(false, false, m_runningArea));
    auto *indicator = new QHBoxLayout;
    QProgressBar *spinner = thinProgressBar(m_runningArea);
    spinner->setObjectName(QStringLiteral("mac-scancorrect.running"));
    spinner->setRange(0, 0);
    spinner->setAccessibleName(text("mac-scancorrect.running"));
    QLabel *runningLabel = plainLabel(QString(), ComponentFont::subheadline(), AppTheme::teal(), m_runningArea);
    runningLabel->setText(text("mac-scancorrect.running"));
    indicator->addWidget(runningLabel);
    indicator->addWidget(spinner, 1);
    running->addLayout(indicator);
    QPushButton *cancel = ToolButtonStyle::bordered(QStringLiteral("mac-batch.action.cancel"),
                                                    text("mac-batch.action.cancel"), cancelRed, m_runningArea,
                                                    QStringLiteral("xmark.circle"));
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cancel, &QPushButton::clicked, &m_model, &MacCorrectionTaskModel::cancelRun);
    running->addWidget(cancel);
    layout->addWidget(m_runningArea);
    return area;
}

ToolSurfaceCard *MacDocumentScanCorrectionView::makeSummaryCard()
{
    m_summaryCard = new ToolSurfaceCard(AppTheme::teal(), this);
    m_summaryCard->setObjectName(QStringLiteral("mac-scancorrect.summary-card"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(tintedSymbolLabel(QStringLiteral("checkmark.seal.fill"), 16, AppTheme::teal(), m_summaryCard));
    m_summary = plainLabel(QStringLiteral("mac-scancorrect.summary"), ComponentFont::subheadline(QFont::Medium),
                           AppTheme::teal(), m_summaryCard);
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

QWidget *MacDocumentScanCorrectionView::makeErrorLine()
{
    m_errorLine = new QWidget(this);
    auto *row = new QHBoxLayout(m_errorLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(tintedSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 16, orange, m_errorLine));
    m_error = plainLabel(QStringLiteral("mac-scancorrect.error"), ComponentFont::subheadline(), orange, m_errorLine);
    m_error->setWordWrap(true);
    row->addWidget(m_error, 1);
    return m_errorLine;
}

void MacDocumentScanCorrectionView::showEvent(QShowEvent *event)
{
    m_model.setModelContext(m_history);
    QWidget::showEvent(event);
}

void MacDocumentScanCorrectionView::chooseFiles()
{
    if (m_showFileImporter)
        return;
    m_showFileImporter = true;
    FileDialogs::FilesRequest request;
    request.title = text("mac-scancorrect.picker.title");
    request.nameFilter = text("mac-scancorrect.picker.filter")
        + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff *.PNG *.JPG *.JPEG *.TIF *.TIFF)");
    request.multiple = true;
    request.objectName = QStringLiteral("mac-scancorrect.file-importer");
    FileDialogs::chooseFiles(this, request, [guard = QPointer<MacDocumentScanCorrectionView>(this)](const QStringList &files) {
        if (!guard)
            return;
        guard->m_showFileImporter = false;
        if (!files.isEmpty())
            guard->m_model.enqueue(files);
    });
}

void MacDocumentScanCorrectionView::chooseFolder()
{
    if (m_showDirectoryImporter)
        return;
    m_showDirectoryImporter = true;
    FileDialogs::chooseFolder(this, text("mac-scancorrect.output.choose"),
                              [guard = QPointer<MacDocumentScanCorrectionView>(this)](const std::optional<QString> &folder) {
                                  if (!guard)
                                      return;
                                  guard->m_showDirectoryImporter = false;
                                  if (folder)
                                      guard->m_model.selectOutputDirectory(folder);
                              });
}

void MacDocumentScanCorrectionView::setDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    m_dropHeader->setTargeted(targeted);
}

bool MacDocumentScanCorrectionView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_queueCard)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasUrls() || drag->mimeData()->hasImage()) {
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
        // Only local files, one call each; image data without a file is ignored.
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

void MacDocumentScanCorrectionView::refresh()
{
    const bool running = m_model.isRunning();
    const QList<MacBatchItem> &queue = m_model.queue();

    if (QAbstractButton *segment = m_filterGroup->button(int(m_model.filterMode())); segment && !segment->isChecked())
        segment->setChecked(true);
    for (QAbstractButton *segment : m_filterGroup->buttons())
        segment->setEnabled(!running);
    {
        const QSignalBlocker blockLanes(m_lanes);
        m_lanes->setValue(m_model.laneCount());
    }
    m_lanes->setEnabled(!running);
    const QString lanesText = AppLocalization::plural(QStringLiteral("mac-batch.lanes.format"), m_lanes->value());
    m_lanesLabel->setText(lanesText);
    m_lanes->setAccessibleName(lanesText);
    const std::optional<QString> &folder = m_model.outputDirectory();
    m_folder->setText(folder ? AppLocalization::format(QStringLiteral("mac-scancorrect.output.dir.format"),
                                                       {QFileInfo(*folder).fileName()})
                             : text("mac-scancorrect.output.app"));
    m_folder->setEnabled(!running);

    m_dropHeader->setEnabled(!running);
    m_clear->setVisible(!queue.isEmpty() && !running);
    m_empty->setVisible(queue.isEmpty());
    BatchQueueRow::showQueue(m_rows, queue, QStringLiteral("mac-scancorrect.row"), 170, m_queueCard);

    m_idleArea->setVisible(!running);
    m_runningArea->setVisible(running);
    m_run->setTitle(queue.isEmpty() ? text("mac-scancorrect.cta.idle")
                                    : AppLocalization::plural(QStringLiteral("mac-scancorrect.cta.run.format"),
                                                              queue.size()));
    m_run->setActionDisabled(std::all_of(queue.cbegin(), queue.cend(),
                                         [](const MacBatchItem &item) { return item.output.has_value(); }));

    m_summaryCard->setVisible(m_model.summaryText().has_value());
    m_summary->setText(m_model.summaryText().value_or(QString()));
    m_reveal->setVisible(m_model.firstOutputURL().has_value());
    m_errorLine->setVisible(m_model.errorMessage().has_value());
    m_error->setText(m_model.errorMessage().value_or(QString()));
}

#include "moc_MacDocumentScanCorrectionView.cpp"
