/*
 * Builds the batch rename screen once, in the constructor, and from then on redraws it from
 * BatchRenameState. Widget signals call the state's setters; the state answers with filesChanged,
 * settingsChanged or changed, and refreshFileRows, refreshSettings or refresh copies its values
 * back into the widgets. Signals are blocked where that copying would otherwise come back as a new
 * edit. Showing the view takes in files handed over by other screens and restarts the preview,
 * while hiding it closes the inbox and, unless the window was only minimized, cancels the work.
 */
#include "features/conversion/batchrename/BatchRenameView.h"

#include <QApplication>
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
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/conversion/batchrename/BatchRenameScreenRules.h"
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

    // Both lists change inside one model reset, so the table drops its old indexes and cannot ask
    // for a row of the former list halfway through.
    void setRows(const QStringList &urls, const QStringList &names)
    {
        beginResetModel();
        m_urls = urls;
        m_names = names;
        endResetModel();
    }
    // The rows follow the new names, not the files, so the table is empty while a preview is still
    // being worked out. A valid parent gives 0 because a flat table has no child rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        // The row is within m_names by rowCount, but nothing ties m_urls to the same length. A row
        // beyond the files shows its new name with the old name and the arrow left blank.
        const bool hasOld = row < m_urls.size();
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return hasOld ? QFileInfo(m_urls.at(row)).fileName() : QString();
            return index.column() == 2 ? m_names.at(row) : QVariant();
        case Qt::DecorationRole:
            // The middle column holds just the arrow. It is drawn at a fixed pixel ratio of 2,
            // where the other icons of the screen take the ratio of their widget.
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
            // The hint makes Qt fall back to another fixed-width font when no family of that name
            // is installed.
            mono.setStyleHint(QFont::Monospace);
            return mono;
        }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignVCenter | (index.column() == 2 ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ToolTipRole:
            // The table shortens long names in the middle, so the tooltip is where the whole new
            // name can be read.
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

// The colour goes into the style sheet through QColor::name, which writes #rrggbb and drops the
// alpha. A half-transparent colour passed here would show as opaque.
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
    line->setPlaceholderText(AppLocalization::string(placeholder));
    // The placeholder doubles as the accessible name, so a screen reader can still name the field
    // once text has covered the placeholder.
    line->setAccessibleName(line->placeholderText());
    line->setClearButtonEnabled(true);
    return line;
}

QVBoxLayout *sectionLayout(QWidget *section)
{
    auto *layout = ToolScreenCanvas::section(section, 10);
    return layout;
}

// The row takes over the given label: adding it to the layout makes the row its parent. The caller
// may keep the pointer to change the text later, as buildFilesCard does with the file count.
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

// The state is a child of the view and is destroyed with it, which cancels a rename still under
// way. The widgets are created first and the state's signals connected last, because the refresh
// methods use nearly all of the widget pointers without a null check.
BatchRenameView::BatchRenameView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new BatchRenameState(history, this))
{
    setObjectName(QStringLiteral("batch-rename-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("batch-rename.window-title")));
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
        AppLocalization::string("batch-rename.select-hint"), ComponentFont::footnote(), AppTheme::mutedInk(), content);
    m_hint->setObjectName(QStringLiteral("batch-rename-hint"));
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_hint);

    column->addWidget(m_filesCard = buildFilesCard(content));
    column->addWidget(m_settingsCard = buildSettingsCard(content));
    column->addWidget(m_previewCard = buildPreviewCard(content));

    m_runButton = new PrimaryToolActionButton(
        QStringLiteral("batch-rename.action"), QStringLiteral("doc.on.doc"), AppTheme::teal(),
        [this] { m_state->rename(); }, content);
    m_runButton->setObjectName(QStringLiteral("batch-rename-run"));
    column->addWidget(m_runButton);
    column->addWidget(m_progressRow = buildProgressRow(content));

    m_undoButton = textButton(
        AppLocalization::string("batch-rename.undo"), ComponentFont::subheadline(QFont::Medium), accent(), content);
    m_undoButton->setObjectName(QStringLiteral("batch-rename-undo"));
    connect(m_undoButton, &QPushButton::clicked, m_state, &BatchRenameState::undoRename);
    column->addWidget(m_undoButton, 0, Qt::AlignLeft);
    m_undoneLine = plainTextLabel(QString(), ComponentFont::subheadline(), AppTheme::teal(), content);
    m_undoneLine->setObjectName(QStringLiteral("batch-rename-undone"));
    column->addWidget(m_undoneLine);

    // Holds at most one result card, which refreshResult finds as the first item, replaces or
    // takes away. Another widget put in this layout would break that lookup.
    m_resultHost = new QVBoxLayout;
    m_resultHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultHost);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    // With the bar always there, the content keeps its width when cards appear and the page grows
    // longer than the window.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToolScreenCanvas::fill(this, m_scroll);

    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            // An empty delivery is ignored, since setFiles would take it as a new, empty list and
            // wipe the files and the result.
            if (!paths.isEmpty())
                m_state->setFiles(paths);
        },
        MacFileImportInbox::shared(), this);
    connect(m_state, &BatchRenameState::filesChanged, this, &BatchRenameView::refreshFileRows);
    connect(m_state, &BatchRenameState::settingsChanged, this, &BatchRenameView::refreshSettings);
    connect(m_state, &BatchRenameState::changed, this, &BatchRenameView::refresh);
    // The signals announce only later changes, so the first state has to be read by hand. The file
    // rows can wait: the list starts empty, its card is hidden, and the first filesChanged fills
    // it.
    refreshSettings();
    refresh();
}

BatchRenameView::~BatchRenameView() = default;

void BatchRenameView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Handed-over files are taken before the inbox becomes active, so files the inbox delivers
    // after that replace them. Without a handover the current list stays.
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        m_state->setFiles(*handed);
    m_inbox->setActive(true);
    // Hiding the screen cancelled the preview and may have left it without names, which would keep
    // the run button disabled. Starting it again on each show brings the names back.
    m_state->refreshPreview();
}

void BatchRenameView::hideEvent(QHideEvent *event)
{
    // Closed on a minimize too, unlike the state's work; the next show event opens it again.
    m_inbox->setActive(false);
    // A minimized window is not a screen that was left.
    if (!event->spontaneous())
        m_state->leave();
    QWidget::hideEvent(event);
}

void BatchRenameView::showFileDialog()
{
    // The list must not be replaced by hand during a run, whose outcome is about to be written
    // over it.
    if (m_state->isProcessing())
        return;
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("batch-rename.select-files");
    request.multiple = true;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A cancel leaves the list as it is and clears an error still open.
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &files) { m_state->setFiles(files); }, [this] { clearError(); });
}

// Ties a text field to one member of the configuration, given as a pointer to member. An edit
// copies the whole configuration, changes that member and passes it to setConfig, so each
// keystroke restarts the preview: typing "ab" starts two, and the second cancels the first. The
// layout must already sit on a widget, which becomes the field's parent.
QLineEdit *BatchRenameView::textSetting(
    const char *placeholder, const QString &objectName, QString BatchRenameConfiguration::*setting, QVBoxLayout *layout)
{
    QLineEdit *line = field(placeholder, objectName, layout->parentWidget());
    connect(line, &QLineEdit::textChanged, this, [this, setting](const QString &text) {
        BatchRenameConfiguration changed = m_state->config();
        changed.*setting = text;
        m_state->setConfig(changed);
    });
    layout->addWidget(line);
    return line;
}

// The same round trip as textSetting for a yes-or-no member. The configuration is read at the
// moment of the click, so edits made since the box was built are kept.
QCheckBox *BatchRenameView::switchSetting(
    const QString &key, const QString &objectName, bool BatchRenameConfiguration::*setting, QVBoxLayout *layout)
{
    auto *box = new QCheckBox(AppLocalization::string(key), layout->parentWidget());
    box->setObjectName(objectName);
    box->setAccessibleName(box->text());
    connect(box, &QCheckBox::toggled, this, [this, setting](bool on) {
        BatchRenameConfiguration changed = m_state->config();
        changed.*setting = on;
        m_state->setConfig(changed);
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
    // The texts of the count and the expand button depend on the list, so they start empty here
    // and are set by refreshFileRows.
    m_fileCount = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), card);
    m_fileCount->setObjectName(QStringLiteral("batch-rename-file-count"));
    header->addWidget(symbolHeading(QStringLiteral("doc.on.doc"), m_fileCount, card), 1);
    m_expandToggle = textButton(QString(), ComponentFont::footnote(QFont::Medium), accent(), card);
    m_expandToggle->setObjectName(QStringLiteral("batch-rename-expand"));
    connect(m_expandToggle, &QPushButton::clicked, this,
        [this] { m_state->setFileListExpanded(!m_state->isFileListExpanded()); });
    header->addWidget(m_expandToggle);
    layout->addLayout(header);

    auto *sortRow = new QHBoxLayout;
    sortRow->setSpacing(12);
    for (const bool ascending : {true, false}) {
        auto *sort
            = new QPushButton(AppLocalization::string(ascending ? QStringLiteral("batch-rename.sort.name-ascending")
                                                                : QStringLiteral("batch-rename.sort.name-descending")),
                card);
        sort->setObjectName(
            ascending ? QStringLiteral("batch-rename-sort-ascending") : QStringLiteral("batch-rename-sort-descending"));
        sort->setIcon(QIcon(SystemSymbols::tinted(
            QStringLiteral("arrow.up.arrow.down"), 12, AppTheme::ink(), card->devicePixelRatioF())));
        sort->setFont(ComponentFont::sized(12));
        sort->setAccessibleName(sort->text());
        sort->setCursor(Qt::PointingHandCursor);
        // The direction is captured by value, as the loop variable is gone by the time of a click.
        connect(sort, &QPushButton::clicked, this, [this, ascending] { m_state->sortByName(ascending); });
        sortRow->addWidget(sort);
    }
    sortRow->addStretch(1);
    auto *clear = textButton(AppLocalization::string(QStringLiteral("batch-rename.files.clear-all")),
        ComponentFont::sized(12), QColor(Qt::red), card);
    clear->setObjectName(QStringLiteral("batch-rename-clear"));
    connect(clear, &QPushButton::clicked, m_state, &BatchRenameState::clearAll);
    sortRow->addWidget(clear);
    layout->addLayout(sortRow);

    // Left empty here; refreshFileRows tears down and rebuilds its rows at each filesChanged.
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
    // takeAt hands over the layout item, which has to be deleted here, but not the widget in it.
    // The row is hidden at once and deleted later because this may run inside the click of its own
    // remove button: removeFile emits filesChanged, which leads here. Deleting the row directly
    // would destroy the button while its signal is still being handled.
    while (QLayoutItem *item = m_fileRows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const int count = int(m_state->urls().size());
    m_fileCount->setText(AppLocalization::plural(QStringLiteral("已选文件 (%lld)"), count));
    m_expandToggle->setText(
        AppLocalization::string(m_state->isFileListExpanded() ? QStringLiteral("batch-rename.files.collapse")
                                                              : QStringLiteral("batch-rename.files.show-all")));
    m_expandToggle->setAccessibleName(m_expandToggle->text());
    QColor muted = AppTheme::mutedInk();
    muted.setAlphaF(0.6);
    // Only the rows to be shown get widgets, so a collapsed long list stays cheap. The same count
    // and expansion flag go to remainingCount below, and the two answers have to fit together.
    const int shown = BatchRenameScreenRules::shownRows(count, m_state->isFileListExpanded());
    for (int i = 0; i < shown; ++i) {
        const QString path = m_state->urls().at(i);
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
        // The Ignored policy takes the name's own width out of the layout, so a very long file
        // name is cut off instead of widening the card. The tooltip still gives it whole.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(name, 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("batch-rename-remove"));
        remove->setIcon(
            QIcon(SystemSymbols::tinted(QStringLiteral("xmark.circle.fill"), 16, muted, row->devicePixelRatioF())));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setAccessibleName(AppLocalization::string("common.remove-file"));
        remove->setToolTip(remove->accessibleName());
        // The lambda keeps the path, not the row number: a number would point at another file once
        // the list is sorted or shortened.
        connect(remove, &QToolButton::clicked, this, [this, path] { m_state->removeFile(path); });
        line->addWidget(remove);
        m_fileRows->addWidget(row);
    }
    const int remaining = BatchRenameScreenRules::remainingCount(count, m_state->isFileListExpanded());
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
    layout->addWidget(plainTextLabel(
        AppLocalization::string("batch-rename.mode.title"), ComponentFont::headline(), AppTheme::ink(), card));

    auto *segments = new QWidget(card);
    segments->setObjectName(QStringLiteral("batch-rename-mode"));
    segments->setAccessibleName(AppLocalization::string("batch-rename.mode.title"));
    // Has the container paint the background that its style sheet sets. The first rule is bound to
    // the object name, so it leaves the children alone, while the button rules reach the segments
    // inside.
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
        // The position in allCases serves as button id, as place in m_modeSegments and, in
        // refreshSettings, as the number of the section to show. All of these must keep the same
        // order.
        const int index = int(BatchRenameModes::allCases().indexOf(mode));
        // A button reads "&" as a mnemonic mark: the shown text doubles it.
        const QString title = AppLocalization::string(BatchRenameModes::rawValue(mode));
        // replace edits a string in place, so it works on a copy. A title "A & B" becomes "A && B"
        // and is drawn as "A & B", while the accessible name keeps the single sign.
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
        BatchRenameConfiguration changed = m_state->config();
        changed.mode = BatchRenameModes::allCases().at(index);
        m_state->setConfig(changed);
    });
    layout->addWidget(segments);

    // The sections stand in the order of allCases, because refreshSettings shows the one whose
    // place equals the mode's. Adding a mode needs a section at the matching place.
    m_modeSections = {buildSequenceSection(card), buildPrefixSuffixSection(card), buildFindReplaceSection(card)};
    // as_const keeps the loop from detaching, and so copying, the Qt list.
    for (QWidget *section : std::as_const(m_modeSections))
        layout->addWidget(section);

    m_inPlace = switchSetting(QStringLiteral("batch-rename.in-place"), QStringLiteral("batch-rename-in-place"),
        &BatchRenameConfiguration::inPlace, layout);
    // Shown only while the in-place switch is on; refreshSettings decides this from the
    // configuration.
    m_inPlaceWarning = plainTextLabel(
        AppLocalization::string("batch-rename.in-place-warning"), ComponentFont::sized(12), QColor(255, 149, 0), card);
    m_inPlaceWarning->setObjectName(QStringLiteral("batch-rename-in-place-warning"));
    layout->addWidget(m_inPlaceWarning);
    layout->addWidget(plainTextLabel(
        AppLocalization::string("batch-rename.safety"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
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
    row->addWidget(plainTextLabel(
        AppLocalization::string("batch-rename.start-number"), ComponentFont::subheadline(), AppTheme::ink(), section));
    m_startField = field("序号", QStringLiteral("batch-rename-start"), section);
    m_startField->setClearButtonEnabled(false);
    m_startField->setFixedWidth(80);
    // This only suggests a digit keyboard to an input method. Letters can still be typed or
    // pasted, so the state has to make a number of whatever text arrives.
    m_startField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_startField->setText(m_state->startAtString());
    // Connected after the first setText, so filling the field does not count as an edit. It goes
    // to setStartAtText rather than through textSetting because the state keeps the typed text
    // beside the number it reads as.
    connect(m_startField, &QLineEdit::textChanged, m_state, &BatchRenameState::setStartAtText);
    row->addWidget(m_startField);
    row->addStretch(1);
    m_digits = new QComboBox(section);
    m_digits->setObjectName(QStringLiteral("batch-rename-digits"));
    m_digits->setAccessibleName(AppLocalization::string("batch-rename.numbering.digits"));
    m_digits->setToolTip(m_digits->accessibleName());
    for (const char *item : {"1 位 (1)", "2 位 (01)", "3 位 (001)", "4 位 (0001)"})
        m_digits->addItem(AppLocalization::string(item), int(m_digits->count() + 1));
    // activated fires only when the user picks an item. The setCurrentIndex in refreshSettings
    // therefore does not come back here and needs no signal blocker.
    connect(m_digits, &QComboBox::activated, this, [this](int index) {
        BatchRenameConfiguration changed = m_state->config();
        changed.digits = m_digits->itemData(index).toInt();
        m_state->setConfig(changed);
    });
    row->addWidget(m_digits);
    layout->addLayout(row);
    return section;
}

// These fields write prefixText, suffixText and includeDateInOriginal, which are separate from the
// prefix and includeDate of the sequence section. What was entered for one mode is still there
// after switching to another and back.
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
    layout->addWidget(plainTextLabel(AppLocalization::string("batch-rename.mode.affix.hint"), ComponentFont::sized(12),
        AppTheme::mutedInk(), section));
    return section;
}

// Nothing is checked here. The texts go into the configuration as typed, and if the preview fails
// on them, its error appears in the preview card.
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
    layout->addWidget(plainTextLabel(AppLocalization::string("batch-rename.mode.replace.hint"),
        ComponentFont::sized(12), AppTheme::mutedInk(), section));
    return section;
}

void BatchRenameView::refreshSettings()
{
    const int modeIndex = int(BatchRenameModes::allCases().indexOf(m_state->config().mode));
    // No blocker is needed: should this come back to setConfig, the mode equals the one already
    // set and the call ends there. Checking one segment unchecks the others, as the button group
    // is exclusive.
    m_modeSegments.at(modeIndex)->setChecked(true);
    for (int i = 0; i < m_modeSections.size(); ++i)
        m_modeSections.at(i)->setVisible(i == modeIndex);
    const auto setText = [](QLineEdit *line, const QString &text) {
        // While the user types, the field already holds the text, and setting it again would throw
        // the cursor to the end. The blocker keeps a text that does differ from coming back as an
        // edit.
        if (line->text() != text) {
            const QSignalBlocker blocker(line);
            line->setText(text);
        }
    };
    const auto setChecked = [](QCheckBox *box, bool on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    setText(m_prefixField, m_state->config().prefix);
    setChecked(m_includeDate, m_state->config().includeDate);
    // Filled from the typed text, not from the number, so the field is not rewritten under the
    // user's hands.
    setText(m_startField, m_state->startAtString());
    // Looks the item up by its data: 3 digits select index 2. A number without an item gives -1,
    // which leaves nothing selected.
    m_digits->setCurrentIndex(m_digits->findData(int(m_state->config().digits)));
    setText(m_prefixTextField, m_state->config().prefixText);
    setText(m_suffixTextField, m_state->config().suffixText);
    setChecked(m_includeDateInOriginal, m_state->config().includeDateInOriginal);
    setChecked(m_useRegex, m_state->config().useRegex);
    setText(m_findField, m_state->config().findText);
    setText(m_replaceField, m_state->config().replaceText);
    setChecked(m_inPlace, m_state->config().inPlace);
    m_inPlaceWarning->setVisible(m_state->config().inPlace);
}

QWidget *BatchRenameView::buildPreviewCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(accent(), parent);
    card->setObjectName(QStringLiteral("batch-rename-preview"));
    auto *layout = card->contentLayout();
    layout->setSpacing(8);
    layout->addWidget(symbolHeading(QStringLiteral("eye"),
        plainTextLabel(
            AppLocalization::string("batch-rename.preview.title"), ComponentFont::headline(), AppTheme::ink(), card),
        card));
    m_previewSpinner = new ActivitySpinner(AppTheme::mutedInk(), 18, card);
    m_previewSpinner->setObjectName(QStringLiteral("batch-rename-preview-spinner"));
    layout->addWidget(m_previewSpinner, 0, Qt::AlignLeft);
    m_previewErrorLine = new InlineErrorCard(QStringLiteral("batch-rename-preview-error"), card);
    layout->addWidget(m_previewErrorLine);

    // The model gets the card as parent because setModel does not take ownership.
    m_previewModel = new BatchRenamePreviewModel(card);
    m_previewTable = new QTableView(card);
    m_previewTable->setObjectName(QStringLiteral("batch-rename-preview-rows"));
    m_previewTable->setModel(m_previewModel);
    m_previewTable->setShowGrid(false);
    m_previewTable->setFrameShape(QFrame::NoFrame);
    m_previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    // Keeps the table out of the Tab order; it is there to be read, and its rows cannot be
    // selected either.
    m_previewTable->setFocusPolicy(Qt::NoFocus);
    m_previewTable->setWordWrap(false);
    m_previewTable->setTextElideMode(Qt::ElideMiddle);
    m_previewTable->setAttribute(Qt::WA_TranslucentBackground);
    m_previewTable->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    m_previewTable->horizontalHeader()->hide();
    m_previewTable->verticalHeader()->hide();
    // Gives the rows one common height, which refreshPreviewCard multiplies to size the table.
    // Rows of differing height would make that sum wrong.
    m_previewTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(ComponentFont::footnote()).height() + 8);
    // The arrow column keeps 24 pixels and the two name columns share the rest evenly: 424 pixels
    // of width give 200 for each. The columns therefore fill the table exactly, and a horizontal
    // bar has nothing to scroll.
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
    m_previewSpinner->setVisible(m_state->isPreviewing());
    m_previewErrorLine->setError(m_state->previewError());
    // The state empties the names when a preview starts, so between two previews the table has no
    // rows and is hidden, with the spinner in its place.
    m_previewModel->setRows(m_state->urls(), m_state->namePreview());
    // Every row can be reached: up to twelve show at once, the rest scroll inside the card.
    const int rows = int(std::min<qsizetype>(m_state->namePreview().size(), 12));
    m_previewTable->setVisible(rows > 0);
    // With a row height of 24, 30 names give 12 * 24 + 2 = 290 pixels and 3 names give 74. A fixed
    // height keeps the table from taking more or less of the page than its rows need.
    m_previewTable->setFixedHeight(rows * m_previewTable->verticalHeader()->defaultSectionSize() + 2);
}

// The whole row shows for a rename as well as an undo. During an undo refresh hides just the
// cancel button, since cancelWork does not stop an undo, and the spinner stays.
QWidget *BatchRenameView::buildProgressRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("batch-rename-progress"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new ActivitySpinner(AppTheme::mutedInk(), 18, row));
    m_cancelButton
        = textButton(AppLocalization::string("common.cancel"), ComponentFont::footnote(QFont::Medium), accent(), row);
    m_cancelButton->setObjectName(QStringLiteral("batch-rename-cancel"));
    connect(m_cancelButton, &QPushButton::clicked, m_state, &BatchRenameState::cancelWork);
    layout->addWidget(m_cancelButton);
    layout->addStretch(1);
    return row;
}

void BatchRenameView::refresh()
{
    // The run and cancel buttons hand the focus on between them, so a keyboard user stays where
    // they acted instead of being sent round the window.
    const QWidget *focused = QApplication::focusWidget();
    // Read before anything below is hidden or disabled, because Qt moves the focus away from a
    // widget as that happens and the answer would be lost.
    const bool runFocused = focused && (focused == m_runButton || focused == m_cancelButton);
    const bool hasFiles = !m_state->urls().isEmpty();
    m_selectButton->setTitle(
        hasFiles ? QStringLiteral("batch-rename.reselect-files") : QStringLiteral("batch-rename.select-files"));
    m_selectButton->setEnabled(!m_state->isProcessing());
    m_hint->setVisible(!hasFiles);
    for (QWidget *card : {m_filesCard, m_settingsCard, m_previewCard})
        card->setVisible(hasFiles);
    // Disabling a card disables everything in it, so the list and settings cannot be edited by
    // hand during a run. The preview card stays enabled and can still be scrolled.
    m_filesCard->setEnabled(!m_state->isProcessing());
    m_settingsCard->setEnabled(!m_state->isProcessing());
    m_runButton->setVisible(hasFiles);
    m_runButton->setTitle(
        m_state->isProcessing() ? QStringLiteral("batch-rename.generating") : QStringLiteral("batch-rename.action"));
    // Without previewed names there is no run: the button is off while the preview is worked out,
    // after it failed and after it was cancelled.
    m_runButton->setActionDisabled(m_state->isProcessing() || m_state->namePreview().isEmpty());
    m_progressRow->setVisible(m_state->isProcessing());
    m_cancelButton->setVisible(m_state->isProcessing() && !m_state->isUndoing());
    // Depends on the undo data alone, so the button stays when other files are chosen after an
    // in-place run and goes once the undo has succeeded.
    m_undoButton->setVisible(!m_state->undoRenamed().isEmpty());
    m_undoButton->setEnabled(!m_state->isProcessing());
    m_undoneLine->setVisible(m_state->undoneCount().has_value());
    if (const std::optional<qsizetype> &undone = m_state->undoneCount())
        m_undoneLine->setText(AppLocalization::plural(QStringLiteral("batch-rename.undone.format"), *undone));
    if (runFocused) {
        // Tried in order, passing over a button that is hidden or disabled. During a rename the
        // focus goes to cancel; after it, to the run button or, if that cannot take it, to undo.
        // If neither can, the focus stays where Qt put it.
        const QList<QWidget *> successors = m_state->isProcessing() ? QList<QWidget *> {m_cancelButton, m_runButton}
                                                                    : QList<QWidget *> {m_runButton, m_undoButton};
        for (QWidget *next : successors) {
            // isVisibleTo asks whether the button would show if this view did, so the choice also
            // holds while the view itself is off screen.
            if (next->isVisibleTo(this) && next->isEnabled()) {
                next->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    refreshPreviewCard();
    refreshResult();
}

void BatchRenameView::refreshResult()
{
    auto *card
        = m_resultHost->count() > 0 ? qobject_cast<ProcessingResultCard *>(m_resultHost->itemAt(0)->widget()) : nullptr;
    if (m_state->results().isEmpty()) {
        // removeWidget only takes the card out of the layout, so it is hidden as well. It is
        // deleted later because its own button may have led here: that calls rename, which empties
        // the result and emits changed while the click is still being handled.
        if (card) {
            m_resultHost->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
        return;
    }
    // Counts the outputs whose name really changed, not all outputs: five files of which two got a
    // new name give a title for 2.
    const QString title
        = AppLocalization::plural(QStringLiteral("batch-rename.result-count.format"), m_state->renamedCount());
    // Files renamed in place stay where they are, outside the Processed Files folder.
    const bool keptInApp = !m_state->resultsAreInPlace();
    // refresh runs at every changed signal, also when just a preview lands. A card for the same
    // paths is therefore kept and only its title and flag are updated, instead of being built anew
    // each time.
    if (card && card->paths() == m_state->results()) {
        card->setTitle(title);
        card->setKeptInApp(keptInApp);
        return;
    }
    if (card) {
        m_resultHost->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    // The callback runs rename again with the list and settings of that later moment, not with
    // those that led to this card.
    card = new ProcessingResultCard(
        m_state->results(), title, std::nullopt, [this] { m_state->rename(); }, {}, this);
    card->setKeptInApp(keptInApp);
    card->setObjectName(QStringLiteral("batch-rename-result"));
    m_resultHost->addWidget(card);
}

// Clears the error of a run or an undo. A preview error is held apart from this channel and goes
// when the next preview starts.
void BatchRenameView::clearError()
{
    m_state->errors().clear();
}

#include "moc_BatchRenameView.cpp"
