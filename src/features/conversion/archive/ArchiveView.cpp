/*
 * Builds the ZIP screen's widgets from ArchiveState and sends the user's actions back to it. The
 * constructor lays out the lasting parts once (hero, mode switch, scroll area, wait host), while
 * everything below the switch is discarded and built anew by rebuild() on each `changed`. Files
 * come in through the dialog, the inbox or a hand-off read when the screen is shown, and all of
 * them go to ArchiveState, whose signals then bring the screen up to date. The archive name has
 * its own signal and is updated in the existing field, without a rebuild.
 */
#include "features/conversion/archive/ArchiveView.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/conversion/archive/ArchiveScreenRules.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/RowActionName.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor accent()
{
    return AppTheme::accent(ToolCategory::conversion);
}

// The pixmap is made once, for the pixel ratio the parent has at that moment; the next rebuild
// makes it again.
QLabel *symbolIcon(const QString &symbol, int size, const QColor &color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setPixmap(SystemSymbols::tinted(symbol, size, color, parent->devicePixelRatioF()));
    return icon;
}

// The button has no text, so the one name given serves both screen readers and the tooltip.
QToolButton *iconButton(const QString &symbol, const QString &accessibleName, const QColor &color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 18, color, parent->devicePixelRatioF())));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    return button;
}

} // namespace

// m_state has to exist before m_error: the header initializes m_error from m_state->errors(), and
// members are initialized in the order they are declared. Moving m_state below m_error there would
// read a pointer that is not set yet.
ArchiveView::ArchiveView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new ArchiveState(history, this))
{
    setObjectName(QStringLiteral("zip-tool-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("ZIP 工具")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20, QStringLiteral("zip-tool-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("ZIP 压缩与解压"),
        QStringLiteral("只处理你主动选择的文件，并生成新的 ZIP 或结果文件夹。"), QStringLiteral("archivebox"),
        ToolCategory::conversion, std::nullopt, content));
    column->addWidget(buildModePicker(content));
    // Only what lies in this layout is discarded by rebuild(), so the hero and the mode switch
    // above it keep their widgets. Its parent widget is kept as the parent for the cards built
    // later.
    m_sections = ToolScreenCanvas::addSections(column, 20);
    m_sectionsHost = m_sections->parentWidget();

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    // showEvent and hideEvent turn this consumer on and off. An empty list is dropped here, so it
    // cannot change the mode or the selection.
    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                m_state->handOver(paths);
        },
        MacFileImportInbox::shared(), this);
    // The start of a run is announced by `changed` alone, not by `busyChanged`, so the waiting
    // state has to be refreshed here too.
    connect(m_state, &ArchiveState::changed, this, [this] {
        refreshWaiting();
        rebuild();
    });
    // The start and end of copying change only the waiting state here; the sections are rebuilt
    // when `changed` reports a new selection.
    connect(m_state, &ArchiveState::busyChanged, this, &ArchiveView::refreshWaiting);
    connect(m_state, &ArchiveState::archiveNameChanged, this, &ArchiveView::showArchiveName);
    // `produced` comes after `changed`, so rebuild() has already made the new result block by the
    // time this scrolls to it.
    connect(m_state, &ArchiveState::produced, this, [this] {
        if (m_resultBlock)
            ToolScreenCanvas::scrollToTop(m_scroll, m_resultBlock);
    });
    // No signal has come from the state yet, so the first set of sections is built by hand.
    rebuild();
}

ArchiveView::~ArchiveView() = default;

// Makes one checkable segment per mode. A segment's id in the group is its mode's position in
// allCases(), and the callback looks the mode up by that position: 0 is zip, 1 is unzip.
QWidget *ArchiveView::buildModePicker(QWidget *parent)
{
    auto *picker = new QWidget(parent);
    picker->setObjectName(QStringLiteral("zip-tool-mode"));
    picker->setAccessibleName(AppLocalization::string(QStringLiteral("操作")));
    picker->setAttribute(Qt::WA_StyledBackground);
    const QColor ink = AppTheme::ink();
    // The background is bound to the picker by its object name, while the QPushButton rules reach
    // the segments as its children.
    picker->setStyleSheet(
        QStringLiteral("#zip-tool-mode { background: %1; border-radius: 9px; }"
                       "QPushButton { border: none; border-radius: 7px; padding: 7px 12px; color: %2; }"
                       "QPushButton:checked { background: white; font-weight: 600; }")
            .arg(AppTheme::rgba(ink, 18), ink.name()));
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    auto *group = new QButtonGroup(picker);
    for (const Mode mode : ArchiveViewModes::allCases()) {
        auto *segment = new QPushButton(AppLocalization::string(ArchiveViewModes::rawValue(mode)), picker);
        segment->setObjectName(
            mode == Mode::zip ? QStringLiteral("zip-tool-mode-zip") : QStringLiteral("zip-tool-mode-unzip"));
        segment->setAccessibleName(segment->text());
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment, int(ArchiveViewModes::allCases().indexOf(mode)));
        row->addWidget(segment, 1);
        (mode == Mode::zip ? m_zipSegment : m_unzipSegment) = segment;
    }
    // Checked before the callback is attached, so this first choice does not call setMode(). It
    // matches the zip mode the state starts with.
    m_zipSegment->setChecked(true);
    onSegmentChosen(group, this, [this](int index) { m_state->setMode(ArchiveViewModes::allCases().at(index)); });
    return picker;
}

// Qt also sends show events when a minimized window is restored, so this can run many times. A
// missing or empty hand-off leaves the mode and the selection as they are.
void ArchiveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        m_state->handOver(*handed);
    m_inbox->setActive(true);
}

// Undoes the setActive(true) of showEvent, so that files arriving while another screen is shown do
// not change this one.
void ArchiveView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

// The field is looked up by name because rebuild() replaces it; in unzip mode or without a
// selection there is none, and nothing happens. When the change came from typing, the texts are
// already equal and the field is left alone, since setText() would move the cursor to the end.
void ArchiveView::showArchiveName()
{
    if (auto *field = findChild<QLineEdit *>(QStringLiteral("zip-tool-name"));
        field && field->text() != m_state->archiveName()) {
        // Without the blocker, setText() would emit textChanged and send the name straight back to
        // setArchiveName().
        const QSignalBlocker blocker(field);
        field->setText(m_state->archiveName());
    }
}

// The mode decides the title, the filter and the number of files: unzip takes a single ZIP, zip
// takes several files of any type. The chosen paths go to importFiles(), and the selection appears
// only once the state has copied them.
void ArchiveView::showFileDialog()
{
    const Mode mode = m_state->mode();
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(
        mode == Mode::unzip ? QStringLiteral("archive.pick.zip") : QStringLiteral("archive.pick.files"));
    if (mode == Mode::unzip)
        request.nameFilter = QStringLiteral("ZIP (*.zip *.ZIP *.Zip)");
    request.multiple = mode == Mode::zip;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A cancel is no error, and clears one still open.
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &files) { m_state->importFiles(files); },
        [this] { m_state->errors().clear(); });
}

// Copying and running share one waiting state, so either of them keeps it on.
void ArchiveView::refreshWaiting()
{
    m_waitHost->toolWaiting(m_state->isProcessing() || m_state->isImporting());
}

// Builds the sections from the state alone, in screen order: the pick card, then with a selection
// the files, the name (zip only) and the run button, then the result if there is one. It also sets
// the mode switch, because a hand-over can change the mode without a click on it.
void ArchiveView::rebuild()
{
    ToolScreenCanvas::discardSections(m_sections);
    // Both pointers led to widgets just discarded. m_resultBlock has to be null when no result
    // follows, since the `produced` handler tests it before scrolling.
    m_runButton = nullptr;
    m_resultBlock = nullptr;
    (m_state->mode() == Mode::zip ? m_zipSegment : m_unzipSegment)->setChecked(true);

    const QStringList &inputs = m_state->inputs();
    const bool unzip = m_state->mode() == Mode::unzip;
    // A selection wins over the mode: with one ZIP chosen in unzip mode the title is
    // "archive.pick.again", and only with nothing chosen is it "archive.pick.zip".
    const QString pickTitle = !inputs.isEmpty() ? QStringLiteral("archive.pick.again")
        : unzip                                 ? QStringLiteral("archive.pick.zip")
                                                : QStringLiteral("archive.pick.files");
    auto *pick = new PhotoPickerCard(pickTitle,
        unzip ? QStringLiteral("archive.pick.zip-subtitle") : QStringLiteral("archive.pick.files-subtitle"),
        AppTheme::teal(), m_sectionsHost);
    pick->setObjectName(QStringLiteral("zip-tool-pick"));
    connect(pick, &QAbstractButton::clicked, this, &ArchiveView::showFileDialog);
    m_sections->addWidget(pick);

    if (!inputs.isEmpty()) {
        m_sections->addWidget(buildSelectedFilesCard());
        if (!unzip)
            m_sections->addWidget(buildNameCard());
        // A run in progress wins over the mode, so the button reads as processing for both zip and
        // unzip.
        const QString runTitle = m_state->isProcessing() ? QStringLiteral("archive.run.processing")
            : unzip                                      ? QStringLiteral("archive.run.unzip")
                                                         : QStringLiteral("archive.run.zip");
        m_runButton = new PrimaryToolActionButton(
            runTitle, unzip ? QStringLiteral("arrow.down.doc") : QStringLiteral("archivebox.fill"), AppTheme::teal(),
            [this] { m_state->process(); }, m_sectionsHost);
        m_runButton->setObjectName(QStringLiteral("zip-tool-run"));
        // Set once for this button; the end of a run emits `changed`, and the rebuild then makes
        // an enabled one.
        m_runButton->setActionDisabled(m_state->isProcessing());
        m_sections->addWidget(m_runButton);
    }
    if (m_state->resultPath()) {
        m_resultBlock = buildResult();
        m_sections->addWidget(m_resultBlock);
    }
}

// The paths listed are the state's private copies. These keep the names of the chosen files, so
// the rows show names the user knows.
QWidget *ArchiveView::buildSelectedFilesCard()
{
    const QStringList &inputs = m_state->inputs();
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    card->setObjectName(QStringLiteral("zip-tool-selected"));
    auto *layout = card->contentLayout();
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *count
        = plainTextLabel(AppLocalization::plural(QStringLiteral("archive.selected-count.format"), inputs.size()),
            ComponentFont::headline(), AppTheme::ink(), card);
    count->setObjectName(QStringLiteral("zip-tool-selected-count"));
    header->addWidget(count, 1);
    auto *clear = new QPushButton(AppLocalization::string(QStringLiteral("archive.clear-all")), card);
    clear->setObjectName(QStringLiteral("zip-tool-clear"));
    clear->setAccessibleName(clear->text());
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFont(ComponentFont::footnote());
    clear->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(AppTheme::mutedInk().name()));
    connect(clear, &QPushButton::clicked, m_state, &ArchiveState::clearAll);
    header->addWidget(clear);
    layout->addLayout(header);
    // Worked out again at each rebuild, so the total follows every file removed.
    auto *total = plainTextLabel(AppLocalization::format(QStringLiteral("archive.total-size.format"),
                                     {ArchiveScreenRules::sizeText(ArchiveScreenRules::byteCount(inputs))}),
        ComponentFont::footnote(), AppTheme::mutedInk(), card);
    total->setObjectName(QStringLiteral("zip-tool-total-size"));
    layout->addWidget(total);
    for (const QString &path : inputs) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(symbolIcon(ArchiveScreenRules::fileIcon(path), 14, AppTheme::ink(), card));
        auto *name = new QLabel(card);
        // A label guesses its format by default, so a file name containing something like <b>
        // could be shown as rich text.
        name->setTextFormat(Qt::PlainText);
        name->setFont(ComponentFont::footnote());
        name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
        const QString fileName = QFileInfo(path).fileName();
        // Cut in the middle at 560 pixels, so the start of a long name and its extension both stay
        // visible; the tooltip holds the full name. The font has to be set before this line,
        // because the width is measured with it.
        name->setText(name->fontMetrics().elidedText(fileName, Qt::ElideMiddle, 560));
        name->setToolTip(fileName);
        row->addWidget(name, 1);
        QColor muted = AppTheme::mutedInk();
        muted.setAlphaF(0.6);
        // The file name is passed along with the action, as the remove buttons would otherwise all
        // carry the same name.
        auto *remove = iconButton(QStringLiteral("xmark.circle.fill"),
            rowActionName(AppLocalization::string(QStringLiteral("common.remove-file")), fileName), muted, card);
        remove->setObjectName(QStringLiteral("zip-tool-remove"));
        // The path is captured by value: `path` refers into the state's own list, which
        // removeInput() changes, and the click comes long after this loop has ended.
        connect(remove, &QToolButton::clicked, this, [this, path] { m_state->removeInput(path); });
        row->addWidget(remove);
        layout->addLayout(row);
    }
    return card;
}

// The connection is made after the field has its first text, so building the card does not call
// setArchiveName(). Later each edit goes to the state at once, and process() needs no separate
// step to collect the name.
QWidget *ArchiveView::buildNameCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    auto *field = new QLineEdit(m_state->archiveName(), card);
    // showArchiveName() finds the field by this name, so the two strings must stay the same.
    field->setObjectName(QStringLiteral("zip-tool-name"));
    field->setPlaceholderText(AppLocalization::string(QStringLiteral("ZIP 文件名")));
    field->setAccessibleName(field->placeholderText());
    connect(field, &QLineEdit::textChanged, m_state, &ArchiveState::setArchiveName);
    card->contentLayout()->addWidget(field);
    return card;
}

// Call this only when resultPath() has a value, as it is read without a test. The current mode can
// be used to describe the result because changing the mode clears the result.
QWidget *ArchiveView::buildResult()
{
    auto *block = new QWidget(m_sectionsHost);
    block->setObjectName(QStringLiteral("zip-tool-result"));
    auto *layout = ToolScreenCanvas::section(block, 8);
    const QString title
        = m_state->mode() == Mode::zip ? QStringLiteral("archive.zip-created") : QStringLiteral("archive.extracted");
    // The callback goes to process(), which works on the current selection and does nothing when
    // that is empty or a run is going on.
    layout->addWidget(new ProcessingResultCard(
        {*m_state->resultPath()}, title, std::nullopt, [this] { m_state->process(); }, {}, block));
    auto *description
        = plainTextLabel(m_state->resultDescription(), ComponentFont::footnote(), AppTheme::mutedInk(), block);
    description->setObjectName(QStringLiteral("zip-tool-result-description"));
    layout->addWidget(description);
    const std::optional<ArchiveResultSummary> &summary = m_state->extractedSummary();
    // buildExtractedFiles() reads the summary without testing it, so it is tested here. An archive
    // without files gets no card, rather than a heading above an empty list.
    if (m_state->mode() == Mode::unzip && summary && !summary->filePaths.isEmpty())
        layout->addWidget(buildExtractedFiles());
    return block;
}

// Needs a summary in the state. Each row offers the same preview twice, by its wide button and by
// the eye, and sharing beside them.
QWidget *ArchiveView::buildExtractedFiles()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("zip-tool-extracted-files"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(symbolIcon(QStringLiteral("folder.fill"), 16, accent(), card));
    heading->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("archive.extracted-file-list")),
                           ComponentFont::headline(), accent(), card),
        1);
    layout->addLayout(heading);
    for (const QString &path : std::as_const(m_state->extractedSummary()->filePaths)) {
        auto *row = new QWidget(card);
        row->setObjectName(QStringLiteral("zip-tool-extracted-row"));
        row->setAttribute(Qt::WA_StyledBackground);
        // An alpha of 204 out of 255 makes the white 80 percent opaque. The name selector keeps
        // this background off the widgets inside the row.
        row->setStyleSheet(
            QStringLiteral("#zip-tool-extracted-row { background: rgba(255, 255, 255, 204); border-radius: 10px; }"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 10, 10, 10);
        line->setSpacing(10);
        const QString fileName = QFileInfo(path).fileName();
        // This button has no text or icon of its own: a layout of labels is placed on it, so it
        // needs the accessible name set below.
        auto *open = new QPushButton(row);
        open->setObjectName(QStringLiteral("zip-tool-extracted-open"));
        open->setFlat(true);
        open->setCursor(Qt::PointingHandCursor);
        open->setAccessibleName(fileName);
        open->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
        auto *openLayout = new QHBoxLayout(open);
        openLayout->setContentsMargins(0, 0, 0, 0);
        openLayout->setSpacing(10);
        auto *icon = symbolIcon(ArchiveScreenRules::fileIcon(path), 20, accent(), open);
        icon->setFixedWidth(24);
        openLayout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new QLabel(open);
        name->setTextFormat(Qt::PlainText);
        name->setFont(ComponentFont::subheadline(QFont::Medium));
        name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
        name->setText(name->fontMetrics().elidedText(fileName, Qt::ElideMiddle, 460));
        texts->addWidget(name);
        texts->addWidget(plainTextLabel(
            ArchiveScreenRules::fileSizeText(path), ComponentFont::sized(10.5), AppTheme::mutedInk(), open));
        openLayout->addLayout(texts, 1);
        // Lets clicks and hovering over the icon and the texts go to the button beneath. It must
        // come after the last label is added, or that label would be missed.
        for (QLabel *label : open->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button works out its size from its own text and icon and ignores a layout placed
        // on it, so without this the two lines of text could be cut off.
        open->setMinimumHeight(openLayout->sizeHint().height());
        connect(open, &QPushButton::clicked, this, [this, path] { preview(path); });
        line->addWidget(open, 1);
        auto *eye = iconButton(QStringLiteral("eye"), AppLocalization::string(QStringLiteral("预览")), accent(), row);
        connect(eye, &QToolButton::clicked, this, [this, path] { preview(path); });
        line->addWidget(eye);
        auto *shareButton = iconButton(
            QStringLiteral("square.and.arrow.up"), AppLocalization::string(QStringLiteral("分享")), accent(), row);
        // The captured button is the sender itself, so the pointer is valid whenever the lambda
        // runs.
        connect(shareButton, &QToolButton::clicked, this, [this, path, shareButton] { share(path, shareButton); });
        line->addWidget(shareButton);
        layout->addWidget(row);
    }
    return card;
}

// The sheet belongs to the view and not to the row, so a rebuild that discards the row leaves it
// open. WA_DeleteOnClose frees it on closing; otherwise each preview would stay in memory as long
// as the view.
void ArchiveView::preview(const QString &path)
{
    auto *sheet = new MacResultQuickLookSheet({path}, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// The anchor is a button in a row and goes with the next rebuild, while the view passed beside it
// lives on.
void ArchiveView::share(const QString &path, QWidget *anchor)
{
    ShareSheet::popUnder({path}, anchor, this);
}

#include "moc_ArchiveView.cpp"
