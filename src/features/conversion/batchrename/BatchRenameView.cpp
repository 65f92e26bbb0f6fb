#include "features/conversion/batchrename/BatchRenameView.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/FileExportService.h"
#include "core/services/MacFileImportInbox.h"
#include "core/services/ProcessingHistoryStore.h"
#include "core/services/ProcessingOutcome.h"
#include "core/services/ToolInputHandoff.h"
#include "features/conversion/batchrename/BatchRenameScreenRules.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"

// Old and new names side by side; rows are drawn only as they come into view.
class BatchRenamePreviewModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QStringList &urls, const QStringList &names)
    {
        beginResetModel();
        m_urls = urls;
        m_names = names;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        const bool hasOld = row < m_urls.size();
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return hasOld ? QFileInfo(m_urls.at(row)).fileName() : QString();
            return index.column() == 2 ? m_names.at(row) : QVariant();
        case Qt::DecorationRole:
            if (index.column() == 1 && hasOld)
                return SystemSymbols::tinted(QStringLiteral("arrow.right"), 11, AppTheme::mutedInk(), 2.0);
            return {};
        case Qt::ForegroundRole:
            return index.column() == 2 ? AppTheme::ink() : AppTheme::mutedInk();
        case Qt::FontRole: {
            if (index.column() != 2)
                return ComponentFont::sized(12);
            QFont mono = ComponentFont::footnote();
            mono.setFamily(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            return mono;
        }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignVCenter | (index.column() == 2 ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ToolTipRole:
            return index.column() == 2 ? m_names.at(row) : QVariant();
        default:
            return {};
        }
    }

private:
    QStringList m_urls;
    QStringList m_names;
};

namespace {

QColor accent()
{
    return AppTheme::accent(ToolCategory::conversion);
}

QString localized(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

// A new engine over the export folder; creating that folder may fail, which fails the work.
BatchRenameService engine(const BatchRenameService::Hooks &hooks)
{
    return BatchRenameService(FileExportService::live(), hooks);
}

QPushButton *textButton(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font);
    button->setAccessibleName(text);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; padding: 2px 4px; }").arg(color.name()));
    return button;
}

QLineEdit *field(const char *placeholder, const QString &objectName, QWidget *parent)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(objectName);
    line->setPlaceholderText(localized(placeholder));
    line->setAccessibleName(line->placeholderText());
    line->setClearButtonEnabled(true);
    return line;
}

QVBoxLayout *sectionLayout(QWidget *section)
{
    auto *layout = ToolScreenCanvas::section(section, 10);
    return layout;
}

QWidget *symbolHeading(const QString &symbol, QLabel *text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(row);
    icon->setPixmap(SystemSymbols::tinted(symbol, 16, AppTheme::ink(), parent->devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

BatchRenameView::BatchRenameView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("batch-rename-screen"));
    setWindowTitle(localized("批量重命名"));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20, QStringLiteral("batch-rename-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("文件批量重命名"), QStringLiteral("batch-rename.safety"),
        QStringLiteral("pencil.line"), ToolCategory::conversion, std::nullopt, content));

    m_selectButton = new PrimaryToolActionButton(
        QStringLiteral("batch-rename.select-files"), QStringLiteral("folder.badge.plus"), AppTheme::teal(),
        [this] { showFileDialog(); }, content);
    m_selectButton->setObjectName(QStringLiteral("batch-rename-select-files"));
    column->addWidget(m_selectButton);

    m_hint = plainTextLabel(
        localized("batch-rename.select-hint"), ComponentFont::footnote(), AppTheme::mutedInk(), content);
    m_hint->setObjectName(QStringLiteral("batch-rename-hint"));
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_hint);

    column->addWidget(m_filesCard = buildFilesCard(content));
    column->addWidget(m_settingsCard = buildSettingsCard(content));
    column->addWidget(m_previewCard = buildPreviewCard(content));

    m_runButton = new PrimaryToolActionButton(
        QStringLiteral("batch-rename.action"), QStringLiteral("doc.on.doc"), AppTheme::teal(), [this] { rename(); },
        content);
    m_runButton->setObjectName(QStringLiteral("batch-rename-run"));
    column->addWidget(m_runButton);
    column->addWidget(m_progressRow = buildProgressRow(content));

    m_undoButton
        = textButton(localized("batch-rename.undo"), ComponentFont::subheadline(QFont::Medium), accent(), content);
    m_undoButton->setObjectName(QStringLiteral("batch-rename-undo"));
    connect(m_undoButton, &QPushButton::clicked, this, &BatchRenameView::undoRename);
    column->addWidget(m_undoButton, 0, Qt::AlignLeft);

    m_resultHost = new QVBoxLayout;
    m_resultHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultHost);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToolScreenCanvas::fill(this, m_scroll);

    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                setFiles(paths);
        },
        MacFileImportInbox::shared(), this);
    refreshSettings();
    refresh();
}

BatchRenameView::~BatchRenameView()
{
    leave();
}

void BatchRenameView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        setFiles(*handed);
    m_inbox->setActive(true);
    refreshPreview();
}

void BatchRenameView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    // A minimized window is not a screen that was left.
    if (!event->spontaneous())
        leave();
    QWidget::hideEvent(event);
}

void BatchRenameView::leave()
{
    if (m_work && !m_isUndoing)
        m_work->cancel();
    if (m_previewWork)
        m_previewWork->cancel();
}

void BatchRenameView::showFileDialog()
{
    if (m_isProcessing)
        return;
    FileDialogs::FilesRequest request;
    request.title = localized("batch-rename.select-files");
    request.multiple = true;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A cancel leaves the list as it is and clears an error still open.
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &files) { setFiles(files); }, [this] { clearError(); });
}

void BatchRenameView::setFiles(const QStringList &paths)
{
    m_urls = paths;
    m_results.clear();
    urlsChanged();
}

void BatchRenameView::removeFile(const QString &path)
{
    m_urls.removeAll(path);
    if (m_urls.isEmpty())
        m_results.clear();
    urlsChanged();
}

void BatchRenameView::clearAll()
{
    m_urls.clear();
    m_results.clear();
    urlsChanged();
}

void BatchRenameView::sortByName(bool ascending)
{
    const QStringList sorted = BatchRenameScreenRules::sortedByName(m_urls, ascending);
    if (sorted == m_urls)
        return;
    m_urls = sorted;
    urlsChanged();
}

void BatchRenameView::urlsChanged()
{
    if (!m_isProcessing)
        m_results.clear();
    refreshFileRows();
    refreshPreview();
}

void BatchRenameView::setFileListExpanded(bool expanded)
{
    m_isFileListExpanded = expanded;
    refreshFileRows();
}

void BatchRenameView::setStartAtText(const QString &text)
{
    m_startAtString = text;
    if (m_startField && m_startField->text() != text)
        m_startField->setText(text);
    BatchRenameConfiguration changed = m_config;
    changed.startAt = BatchRenameScreenRules::startNumber(text);
    setConfig(changed);
}

void BatchRenameView::setConfig(const BatchRenameConfiguration &config)
{
    if (config == m_config)
        return;
    m_config = config;
    m_results.clear();
    refreshSettings();
    refreshPreview();
}

void BatchRenameView::refreshPreview()
{
    if (m_previewWork)
        m_previewWork->cancel();
    const QUuid generation = QUuid::createUuid();
    m_previewGeneration = generation;
    m_namePreview.clear();
    m_previewError.reset();
    m_isPreviewing = !m_urls.isEmpty();
    if (m_urls.isEmpty()) {
        m_previewWork.reset();
        refresh();
        return;
    }
    const CancellationToken token;
    m_previewWork = token;
    refresh();
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, token,
        [hooks = m_hooks, urls = m_urls, config = m_config, token] {
            return withOwnErrorText(
                [&] { return engine(hooks).previewNames(urls, config, [token] { token.throwIfCancelled(); }); });
        },
        [this, generation](const ProcessingOutcome<QStringList> &outcome) { finishPreview(generation, outcome); },
        options);
}

void BatchRenameView::finishPreview(const QUuid &generation, const ProcessingOutcome<QStringList> &outcome)
{
    if (generation != m_previewGeneration)
        return;
    if (outcome.isError()) {
        m_isPreviewing = false;
        m_previewError = outcome.error().errorDescription();
    } else if (outcome.isCancelled() || (m_previewWork && m_previewWork->isCancelled())) {
        m_isPreviewing = false;
    } else {
        m_namePreview = outcome.value();
        m_isPreviewing = false;
    }
    refresh();
}

void BatchRenameView::rename()
{
    if (m_urls.isEmpty() || m_isProcessing)
        return;
    m_isProcessing = true;
    m_results.clear();
    const QStringList taken = m_urls;
    const bool inPlace = m_config.inPlace;
    const CancellationToken token;
    m_work = token;
    refresh();
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, token,
        [hooks = m_hooks, taken, config = m_config, token] {
            return withOwnErrorText([&] {
                const BatchRenameService service = engine(hooks);
                Renamed renamed;
                if (config.inPlace)
                    renamed.snapshots = service.snapshots(taken);
                renamed.paths = service.rename(taken, config, [token] { token.throwIfCancelled(); });
                return renamed;
            });
        },
        [this, taken, inPlace](const ProcessingOutcome<Renamed> &outcome) { finishRename(taken, inPlace, outcome); },
        options);
}

void BatchRenameView::finishRename(const QStringList &taken, bool inPlace, const ProcessingOutcome<Renamed> &outcome)
{
    if (outcome.hasValue()) {
        const Renamed &renamed = outcome.value();
        if (inPlace) {
            m_undoSnapshots = renamed.snapshots;
            m_undoOriginals = taken;
            m_undoRenamed = renamed.paths;
            m_urls = renamed.paths;
        } else {
            try {
                m_history.record(renamed.paths, toolID, QDateTime::currentDateTimeUtc());
            } catch (const std::exception &) {
                // The copies stand without their history rows.
            }
        }
        m_results = renamed.paths;
    } else if (outcome.isError()) {
        setError(outcome.error());
    }
    // The new list comes in while the run still counts as under way, so its result stays.
    if (outcome.hasValue() && inPlace)
        urlsChanged();
    m_isProcessing = false;
    refresh();
    refreshResult();
}

void BatchRenameView::undoRename()
{
    if (m_isProcessing || m_undoRenamed.isEmpty())
        return;
    m_isProcessing = true;
    m_isUndoing = true;
    const QStringList originals = m_undoOriginals;
    const CancellationToken token;
    m_work = token;
    refresh();
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, token,
        [hooks = m_hooks, originals, renamed = m_undoRenamed, expected = m_undoSnapshots, token] {
            withOwnErrorText(
                [&] { engine(hooks).undo(originals, renamed, expected, [token] { token.throwIfCancelled(); }); });
        },
        [this, originals](const ProcessingOutcome<std::monostate> &outcome) { finishUndo(originals, outcome); },
        options);
}

void BatchRenameView::finishUndo(const QStringList &originals, const ProcessingOutcome<std::monostate> &outcome)
{
    const bool undone = outcome.hasValue();
    if (undone) {
        m_urls = originals;
        m_results.clear();
        m_undoOriginals.clear();
        m_undoRenamed.clear();
        m_undoSnapshots.clear();
    } else {
        setError(outcome.isError() ? outcome.error() : ProcessingError::from(nullptr));
    }
    m_isProcessing = false;
    m_isUndoing = false;
    if (undone)
        urlsChanged();
    refresh();
    refreshResult();
}

void BatchRenameView::cancelWork()
{
    if (m_work && m_isProcessing && !m_isUndoing)
        m_work->cancel();
}

QLineEdit *BatchRenameView::textSetting(
    const char *placeholder, const QString &objectName, QString BatchRenameConfiguration::*setting, QVBoxLayout *layout)
{
    QLineEdit *line = field(placeholder, objectName, layout->parentWidget());
    connect(line, &QLineEdit::textEdited, this, [this, setting](const QString &text) {
        BatchRenameConfiguration changed = m_config;
        changed.*setting = text;
        setConfig(changed);
    });
    layout->addWidget(line);
    return line;
}

QCheckBox *BatchRenameView::switchSetting(
    const QString &key, const QString &objectName, bool BatchRenameConfiguration::*setting, QVBoxLayout *layout)
{
    auto *box = new QCheckBox(AppLocalization::string(key), layout->parentWidget());
    box->setObjectName(objectName);
    box->setAccessibleName(box->text());
    connect(box, &QCheckBox::toggled, this, [this, setting](bool on) {
        BatchRenameConfiguration changed = m_config;
        changed.*setting = on;
        setConfig(changed);
    });
    layout->addWidget(box);
    return box;
}

QWidget *BatchRenameView::buildFilesCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(accent(), parent);
    card->setObjectName(QStringLiteral("batch-rename-files"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    m_fileCount = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), card);
    m_fileCount->setObjectName(QStringLiteral("batch-rename-file-count"));
    header->addWidget(symbolHeading(QStringLiteral("doc.on.doc"), m_fileCount, card), 1);
    m_expandToggle = textButton(QString(), ComponentFont::footnote(QFont::Medium), accent(), card);
    m_expandToggle->setObjectName(QStringLiteral("batch-rename-expand"));
    connect(m_expandToggle, &QPushButton::clicked, this, [this] { setFileListExpanded(!m_isFileListExpanded); });
    header->addWidget(m_expandToggle);
    layout->addLayout(header);

    auto *sortRow = new QHBoxLayout;
    sortRow->setSpacing(12);
    for (const bool ascending : {true, false}) {
        auto *sort = new QPushButton(localized(ascending ? "名称 A-Z" : "名称 Z-A"), card);
        sort->setObjectName(
            ascending ? QStringLiteral("batch-rename-sort-ascending") : QStringLiteral("batch-rename-sort-descending"));
        sort->setIcon(QIcon(SystemSymbols::tinted(
            QStringLiteral("arrow.up.arrow.down"), 12, AppTheme::ink(), card->devicePixelRatioF())));
        sort->setFont(ComponentFont::sized(12));
        sort->setAccessibleName(sort->text());
        sort->setCursor(Qt::PointingHandCursor);
        connect(sort, &QPushButton::clicked, this, [this, ascending] { sortByName(ascending); });
        sortRow->addWidget(sort);
    }
    sortRow->addStretch(1);
    auto *clear = textButton(localized("全部清空"), ComponentFont::sized(12), QColor(Qt::red), card);
    clear->setObjectName(QStringLiteral("batch-rename-clear"));
    connect(clear, &QPushButton::clicked, this, &BatchRenameView::clearAll);
    sortRow->addWidget(clear);
    layout->addLayout(sortRow);

    m_fileRows = new QVBoxLayout;
    m_fileRows->setSpacing(10);
    layout->addLayout(m_fileRows);
    m_remaining = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), card);
    m_remaining->setObjectName(QStringLiteral("batch-rename-remaining"));
    layout->addWidget(m_remaining);
    return card;
}

void BatchRenameView::refreshFileRows()
{
    while (QLayoutItem *item = m_fileRows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const int count = int(m_urls.size());
    m_fileCount->setText(AppLocalization::plural(QStringLiteral("已选文件 (%lld)"), count));
    m_expandToggle->setText(localized(m_isFileListExpanded ? "收起" : "展开全部"));
    m_expandToggle->setAccessibleName(m_expandToggle->text());
    QColor muted = AppTheme::mutedInk();
    muted.setAlphaF(0.6);
    const int shown = BatchRenameScreenRules::shownRows(count, m_isFileListExpanded);
    for (int i = 0; i < shown; ++i) {
        const QString path = m_urls.at(i);
        auto *row = new QWidget(m_filesCard);
        row->setObjectName(QStringLiteral("batch-rename-file-row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *icon = new QLabel(row);
        icon->setPixmap(SystemSymbols::tinted(QStringLiteral("doc"), 14, AppTheme::ink(), row->devicePixelRatioF()));
        line->addWidget(icon);
        auto *name = new QLabel(row);
        name->setTextFormat(Qt::PlainText);
        name->setFont(ComponentFont::footnote());
        name->setText(QFileInfo(path).fileName());
        name->setToolTip(name->text());
        name->setMinimumWidth(40);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(name, 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("batch-rename-remove"));
        remove->setIcon(
            QIcon(SystemSymbols::tinted(QStringLiteral("xmark.circle.fill"), 16, muted, row->devicePixelRatioF())));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setAccessibleName(localized("移除文件"));
        remove->setToolTip(remove->accessibleName());
        connect(remove, &QToolButton::clicked, this, [this, path] { removeFile(path); });
        line->addWidget(remove);
        m_fileRows->addWidget(row);
    }
    const int remaining = BatchRenameScreenRules::remainingCount(count, m_isFileListExpanded);
    m_remaining->setVisible(remaining > 0);
    if (remaining > 0)
        m_remaining->setText(AppLocalization::plural(QStringLiteral("batch-rename.remaining-count.format"), remaining));
}

QWidget *BatchRenameView::buildSettingsCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(accent(), parent);
    card->setObjectName(QStringLiteral("batch-rename-settings"));
    auto *layout = card->contentLayout();
    layout->setSpacing(14);
    layout->addWidget(plainTextLabel(localized("重命名方式"), ComponentFont::headline(), AppTheme::ink(), card));

    auto *segments = new QWidget(card);
    segments->setObjectName(QStringLiteral("batch-rename-mode"));
    segments->setAccessibleName(localized("重命名方式"));
    segments->setAttribute(Qt::WA_StyledBackground);
    segments->setStyleSheet(
        QStringLiteral("#batch-rename-mode { background: %1; border-radius: 9px; }"
                       "QPushButton { border: none; border-radius: 7px; padding: 6px 12px; color: %2; }"
                       "QPushButton:checked { background: white; font-weight: 600; }")
            .arg(AppTheme::rgba(AppTheme::ink(), 18), AppTheme::ink().name()));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(3, 3, 3, 3);
    segmentRow->setSpacing(3);
    auto *group = new QButtonGroup(segments);
    for (const BatchRenameMode mode : BatchRenameModes::allCases()) {
        const int index = int(BatchRenameModes::allCases().indexOf(mode));
        // A button reads "&" as a mnemonic mark: the shown text doubles it.
        const QString title = AppLocalization::string(BatchRenameModes::rawValue(mode));
        auto *segment = new QPushButton(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")), segments);
        segment->setObjectName(QStringLiteral("batch-rename-mode-%1").arg(index));
        segment->setAccessibleName(title);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment, index);
        segmentRow->addWidget(segment, 1);
        m_modeSegments.append(segment);
    }
    onSegmentChosen(group, this, [this](int index) {
        BatchRenameConfiguration changed = m_config;
        changed.mode = BatchRenameModes::allCases().at(index);
        setConfig(changed);
    });
    layout->addWidget(segments);

    m_modeSections = {buildSequenceSection(card), buildPrefixSuffixSection(card), buildFindReplaceSection(card)};
    for (QWidget *section : std::as_const(m_modeSections))
        layout->addWidget(section);

    m_inPlace = switchSetting(QStringLiteral("batch-rename.in-place"), QStringLiteral("batch-rename-in-place"),
        &BatchRenameConfiguration::inPlace, layout);
    m_inPlaceWarning = plainTextLabel(
        localized("batch-rename.in-place-warning"), ComponentFont::sized(12), QColor(255, 149, 0), card);
    m_inPlaceWarning->setObjectName(QStringLiteral("batch-rename-in-place-warning"));
    layout->addWidget(m_inPlaceWarning);
    layout->addWidget(
        plainTextLabel(localized("batch-rename.safety"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    return card;
}

QWidget *BatchRenameView::buildSequenceSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    QVBoxLayout *layout = sectionLayout(section);
    m_prefixField
        = textSetting("前缀名称", QStringLiteral("batch-rename-prefix"), &BatchRenameConfiguration::prefix, layout);
    m_includeDate = switchSetting(QStringLiteral("名称中加入当前日期"), QStringLiteral("batch-rename-include-date"),
        &BatchRenameConfiguration::includeDate, layout);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(
        plainTextLabel(localized("batch-rename.start-number"), ComponentFont::subheadline(), AppTheme::ink(), section));
    m_startField = field("序号", QStringLiteral("batch-rename-start"), section);
    m_startField->setClearButtonEnabled(false);
    m_startField->setFixedWidth(80);
    m_startField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_startField->setText(m_startAtString);
    connect(m_startField, &QLineEdit::textEdited, this, &BatchRenameView::setStartAtText);
    row->addWidget(m_startField);
    row->addStretch(1);
    m_digits = new QComboBox(section);
    m_digits->setObjectName(QStringLiteral("batch-rename-digits"));
    m_digits->setAccessibleName(localized("编号位数"));
    m_digits->setToolTip(m_digits->accessibleName());
    for (const char *item : {"1 位 (1)", "2 位 (01)", "3 位 (001)", "4 位 (0001)"})
        m_digits->addItem(localized(item), int(m_digits->count() + 1));
    connect(m_digits, &QComboBox::activated, this, [this](int index) {
        BatchRenameConfiguration changed = m_config;
        changed.digits = m_digits->itemData(index).toInt();
        setConfig(changed);
    });
    row->addWidget(m_digits);
    layout->addLayout(row);
    return section;
}

QWidget *BatchRenameView::buildPrefixSuffixSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    QVBoxLayout *layout = sectionLayout(section);
    m_prefixTextField = textSetting("添加前缀（如 2026_）", QStringLiteral("batch-rename-prefix-text"),
        &BatchRenameConfiguration::prefixText, layout);
    m_suffixTextField = textSetting("添加后缀（如 _已审核）", QStringLiteral("batch-rename-suffix-text"),
        &BatchRenameConfiguration::suffixText, layout);
    m_includeDateInOriginal = switchSetting(QStringLiteral("在后缀后加入当前日期"),
        QStringLiteral("batch-rename-suffix-date"), &BatchRenameConfiguration::includeDateInOriginal, layout);
    layout->addWidget(plainTextLabel(localized("保留每个文件原有的名称，仅在前后添加标识。"), ComponentFont::sized(12),
        AppTheme::mutedInk(), section));
    return section;
}

QWidget *BatchRenameView::buildFindReplaceSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    QVBoxLayout *layout = sectionLayout(section);
    m_useRegex = switchSetting(QStringLiteral("batch-rename.regex"), QStringLiteral("batch-rename-regex"),
        &BatchRenameConfiguration::useRegex, layout);
    m_findField = textSetting(
        "查找内容（如 IMG_）", QStringLiteral("batch-rename-find"), &BatchRenameConfiguration::findText, layout);
    m_replaceField = textSetting("替换为（可留空表示删除）", QStringLiteral("batch-rename-replace"),
        &BatchRenameConfiguration::replaceText, layout);
    layout->addWidget(plainTextLabel(localized("仅替换原文件名中匹配到的字符，文件后缀将保持不变。"),
        ComponentFont::sized(12), AppTheme::mutedInk(), section));
    return section;
}

void BatchRenameView::refreshSettings()
{
    const int modeIndex = int(BatchRenameModes::allCases().indexOf(m_config.mode));
    m_modeSegments.at(modeIndex)->setChecked(true);
    for (int i = 0; i < m_modeSections.size(); ++i)
        m_modeSections.at(i)->setVisible(i == modeIndex);
    const auto setText = [](QLineEdit *line, const QString &text) {
        if (line->text() != text)
            line->setText(text);
    };
    const auto setChecked = [](QCheckBox *box, bool on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    setText(m_prefixField, m_config.prefix);
    setChecked(m_includeDate, m_config.includeDate);
    m_digits->setCurrentIndex(m_digits->findData(int(m_config.digits)));
    setText(m_prefixTextField, m_config.prefixText);
    setText(m_suffixTextField, m_config.suffixText);
    setChecked(m_includeDateInOriginal, m_config.includeDateInOriginal);
    setChecked(m_useRegex, m_config.useRegex);
    setText(m_findField, m_config.findText);
    setText(m_replaceField, m_config.replaceText);
    setChecked(m_inPlace, m_config.inPlace);
    m_inPlaceWarning->setVisible(m_config.inPlace);
}

QWidget *BatchRenameView::buildPreviewCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(accent(), parent);
    card->setObjectName(QStringLiteral("batch-rename-preview"));
    auto *layout = card->contentLayout();
    layout->setSpacing(8);
    layout->addWidget(symbolHeading(QStringLiteral("eye"),
        plainTextLabel(localized("重命名效果预览"), ComponentFont::headline(), AppTheme::ink(), card), card));
    m_previewSpinner = new ActivitySpinner(AppTheme::mutedInk(), 18, card);
    m_previewSpinner->setObjectName(QStringLiteral("batch-rename-preview-spinner"));
    layout->addWidget(m_previewSpinner, 0, Qt::AlignLeft);
    m_previewErrorLine = plainTextLabel(QString(), ComponentFont::sized(12), QColor(Qt::red), card);
    m_previewErrorLine->setObjectName(QStringLiteral("batch-rename-preview-error"));
    layout->addWidget(m_previewErrorLine);

    m_previewModel = new BatchRenamePreviewModel(card);
    m_previewTable = new QTableView(card);
    m_previewTable->setObjectName(QStringLiteral("batch-rename-preview-rows"));
    m_previewTable->setModel(m_previewModel);
    m_previewTable->setShowGrid(false);
    m_previewTable->setFrameShape(QFrame::NoFrame);
    m_previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_previewTable->setFocusPolicy(Qt::NoFocus);
    m_previewTable->setWordWrap(false);
    m_previewTable->setTextElideMode(Qt::ElideMiddle);
    m_previewTable->setAttribute(Qt::WA_TranslucentBackground);
    m_previewTable->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    m_previewTable->horizontalHeader()->hide();
    m_previewTable->verticalHeader()->hide();
    m_previewTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(ComponentFont::footnote()).height() + 8);
    m_previewTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_previewTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_previewTable->horizontalHeader()->resizeSection(1, 24);
    m_previewTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_previewTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_previewTable);
    return card;
}

void BatchRenameView::refreshPreviewCard()
{
    m_previewSpinner->setVisible(m_isPreviewing);
    m_previewErrorLine->setVisible(m_previewError.has_value());
    m_previewErrorLine->setText(m_previewError.value_or(QString()));
    m_previewModel->setRows(m_urls, m_namePreview);
    // Every row can be reached: up to twelve show at once, the rest scroll inside the card.
    const int rows = int(std::min<qsizetype>(m_namePreview.size(), 12));
    m_previewTable->setVisible(rows > 0);
    m_previewTable->setFixedHeight(rows * m_previewTable->verticalHeader()->defaultSectionSize() + 2);
}

QWidget *BatchRenameView::buildProgressRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("batch-rename-progress"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new ActivitySpinner(AppTheme::mutedInk(), 18, row));
    m_cancelButton = textButton(localized("common.cancel"), ComponentFont::footnote(QFont::Medium), accent(), row);
    m_cancelButton->setObjectName(QStringLiteral("batch-rename-cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &BatchRenameView::cancelWork);
    layout->addWidget(m_cancelButton);
    layout->addStretch(1);
    return row;
}

void BatchRenameView::refresh()
{
    const bool hasFiles = !m_urls.isEmpty();
    m_selectButton->setTitle(
        hasFiles ? QStringLiteral("batch-rename.reselect-files") : QStringLiteral("batch-rename.select-files"));
    m_selectButton->setEnabled(!m_isProcessing);
    m_hint->setVisible(!hasFiles);
    for (QWidget *card : {m_filesCard, m_settingsCard, m_previewCard})
        card->setVisible(hasFiles);
    m_filesCard->setEnabled(!m_isProcessing);
    m_settingsCard->setEnabled(!m_isProcessing);
    m_runButton->setVisible(hasFiles);
    m_runButton->setTitle(m_isProcessing ? QStringLiteral("正在生成…") : QStringLiteral("batch-rename.action"));
    m_runButton->setActionDisabled(m_isProcessing || m_namePreview.isEmpty());
    m_progressRow->setVisible(m_isProcessing);
    m_cancelButton->setVisible(m_isProcessing && !m_isUndoing);
    m_undoButton->setVisible(!m_undoRenamed.isEmpty());
    m_undoButton->setEnabled(!m_isProcessing);
    refreshPreviewCard();
    refreshResult();
}

void BatchRenameView::refreshResult()
{
    auto *card
        = m_resultHost->count() > 0 ? qobject_cast<ProcessingResultCard *>(m_resultHost->itemAt(0)->widget()) : nullptr;
    if (m_results.isEmpty()) {
        if (card) {
            m_resultHost->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
        return;
    }
    const QString title = AppLocalization::plural(QStringLiteral("batch-rename.result-count.format"), m_results.size());
    if (card && card->paths() == m_results) {
        card->setTitle(title);
        return;
    }
    if (card) {
        m_resultHost->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    card = new ProcessingResultCard(
        m_results, title, std::nullopt, [this] { rename(); }, {}, this);
    card->setObjectName(QStringLiteral("batch-rename-result"));
    m_resultHost->addWidget(card);
}

void BatchRenameView::setError(const ProcessingError &error)
{
    m_error.show(error);
}

void BatchRenameView::clearError()
{
    m_error.clear();
}

#include "moc_BatchRenameView.cpp"
