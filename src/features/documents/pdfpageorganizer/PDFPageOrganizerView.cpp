/*
 * Builds the page organizer screen and keeps it in step with its model. Buttons and import
 * callbacks call the model directly; the model answers with `changed`, and `refresh` then sets
 * texts, visibility and enabled states again from the model's current values. Import and export
 * results also reach the error display through their own signals, and a rendered preview arrives
 * as a separate signal with its page id. The edit switch is the one piece of state held here: it
 * affects the list view and whether pages can be moved.
 */
#include "features/documents/pdfpageorganizer/PDFPageOrganizerView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerRegistration.h"
#include "shared/pdf/PDFPageScreenImport.h"
#include "shared/pdf/PDFQuickChoiceButton.h"
#include "features/documents/pdfpageorganizer/PDFOrganizerPages.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// Both factories take the same arguments, so `prominent` only picks the style. The font is set
// afterwards, which gives the buttons of either style the same small semibold text. `key` is a
// localization key, not the text to show.
QPushButton *toolbarButton(const QString &objectName, const char *key, const QString &symbol, bool prominent,
    const QColor &tint, QWidget *parent)
{
    QPushButton *button = prominent
        ? ToolButtonStyle::prominent(objectName, AppLocalization::string(key), tint, parent, symbol)
        : ToolButtonStyle::bordered(objectName, AppLocalization::string(key), tint, parent, symbol);
    button->setFont(ComponentFont::footnote(QFont::DemiBold));
    return button;
}

} // namespace

// The order matters: `buildPagesCard` needs the model and `m_pages`, and `refresh` uses nearly
// every widget without a null check, so signals are connected and the first refresh runs only
// after all of them exist. The error callback reads `m_model` when it is called, not when it is
// created.
PDFPageOrganizerView::PDFPageOrganizerView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox,
    const QString &outputFolder, PDFPageOrganizerModel::Hooks hooks)
    : QWidget(parent)
    , m_model(new PDFPageOrganizerModel(history, outputFolder, std::move(hooks), this))
    , m_error(this, QStringLiteral("pdf-organizer-error"), [this] { m_model->dismissError(); })
    , m_preview(this)
{
    setObjectName(QString::fromLatin1(PDFPageOrganizerRegistration::id));
    // Gives the model the screen's pixel density before any PDF can be imported; the import helper
    // gets a callback for passing on later values.
    m_model->setDevicePixelRatio(devicePixelRatioF());
    m_pages = new PDFOrganizerPageListModel(*m_model, this);
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 28}, 16);

    column->addWidget(new ToolScreenHero(QStringLiteral("pdf-organizer.title"), QStringLiteral("pdf-organizer.hint"),
        QStringLiteral("rectangle.3.group"), ToolCategory::documents, ToolArtworkResolver::artworkOf(toolID()),
        content));
    // The dialog is limited to one file, and the import callback takes the first path, so it must
    // be given a non-empty list. Busy covers a running import as well as a running export.
    m_import = new PDFPageScreenImport(this, history, inbox,
        {.toolID = toolID(),
            .objectName = QStringLiteral("pdf-organizer"),
            .titleKey = QStringLiteral("pdf-compression.select-pdf"),
            .dialogTitleKey = [] { return QStringLiteral("pdf-compression.select-pdf"); },
            .multiple = [] { return false; },
            .busy = [this] { return m_model->isImporting() || m_model->isProcessing(); },
            .import = [this](const QStringList &paths) { m_model->importPDF(paths.first()); },
            .deliver = [this](const QStringList &paths) { m_model->deliverFiles(paths); },
            .cancelled = [this] { m_model->importerCancelled(); },
            .setDevicePixelRatio = [this](double ratio) { m_model->setDevicePixelRatio(ratio); }});
    m_import->addButtons(column, content);

    m_fileCard = new ToolSurfaceCard(DocumentImportActionButton::blue(), content);
    m_fileCard->setObjectName(QStringLiteral("pdf-organizer-file"));
    m_fileCard->contentLayout()->setSpacing(4);
    m_fileCard->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("pdf-organizer.file-header"),
        ComponentFont::footnote(QFont::DemiBold), AppTheme::mutedInk(), m_fileCard));
    // Stays empty until `refresh` puts the input's name in; a long name is held to one line.
    m_fileName = new LineLimitedLabel(QString(), 1, m_fileCard);
    m_fileName->setObjectName(QStringLiteral("pdf-organizer-file-name"));
    m_fileName->setFont(ComponentFont::headline());
    m_fileCard->contentLayout()->addWidget(m_fileName);
    column->addWidget(m_fileCard);

    m_pagesCard = buildPagesCard(content);
    column->addWidget(m_pagesCard);

    // The export button and the result card start the same export. A second click while one runs
    // is harmless, because `exportAsync` refuses and returns false.
    m_exportButton = new PrimaryToolActionButton(
        QStringLiteral("pdf-organizer.export"), QStringLiteral("square.and.arrow.up"), AppTheme::teal(),
        [this] { m_model->exportAsync(); }, content);
    m_exportButton->setObjectName(QStringLiteral("pdf-organizer-export"));
    column->addWidget(m_exportButton);
    m_resultCard = new ProcessingResultCard(
        {}, QStringLiteral("pdf-organizer.result-title"), std::nullopt, [this] { m_model->exportAsync(); }, {},
        content);
    m_resultCard->setObjectName(QStringLiteral("pdf-organizer-result"));
    column->addWidget(m_resultCard);
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setObjectName(QStringLiteral("pdf-organizer-scroll"));
    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    connect(m_model, &PDFPageOrganizerModel::changed, this, &PDFPageOrganizerView::refresh);
    // Both signals have the same signature, so one loop connects them. They pass true to `follow`,
    // unlike the plain call in `refresh`.
    for (const auto signal : {&PDFPageOrganizerModel::imported, &PDFPageOrganizerModel::exported})
        connect(m_model, signal, this, [this] { m_error.follow(m_model->error(), true); });
    // Rendering runs on a worker, so by the time a picture arrives the preview may be closed or
    // showing another page. A picture whose id is no longer on show is dropped.
    connect(m_model, &PDFPageOrganizerModel::previewRendered, this, [this](const QUuid &id, const QImage &image) {
        if (!m_preview.shows(id))
            return;
        // The worker draws the source page without the rotation added here, so that turn is
        // applied to the picture. The angle is read now, not when the drawing was requested. With
        // 90 a portrait picture comes out landscape; with 0 or 360 it is passed on as it is. A
        // null image stays null when transformed.
        const qint64 degrees = m_model->previewItem() ? m_model->previewItem()->rotationAngle : 0;
        m_preview.modal()->setPage(
            degrees % 360 == 0 ? image : image.transformed(QTransform().rotate(double(degrees))));
    });
    // No signal has been emitted yet, so this call puts the empty screen into its starting state:
    // no file card, no pages card and no export button.
    refresh();
}

// Builds the card with the header, selection chips, page actions and both page views, and wires
// the controls to the model. It sets no starting visibility: the controls that come and go are
// stored in members, and `refresh` decides about them.
QWidget *PDFPageOrganizerView::buildPagesCard(QWidget *content)
{
    auto *card = new ToolSurfaceCard(DocumentImportActionButton::blue(), content);
    card->setObjectName(QStringLiteral("pdf-organizer-pages"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);

    // Title, view mode and the edit switch of the list.
    auto *header = new QHBoxLayout;
    header->addWidget(plainTextLabel(
        AppLocalization::string("pdf-organizer.pages-header"), ComponentFont::headline(), AppTheme::ink(), card));
    header->addStretch(1);
    m_editButton = ToolButtonStyle::bordered(QStringLiteral("pdf-organizer-edit"),
        AppLocalization::string("pdf-organizer.edit"), DocumentImportActionButton::blue(), card);
    m_editButton->setCheckable(true);
    // `setEditing` may itself check this button, which leads back here; its comparison with the
    // button's state ends the loop.
    connect(m_editButton, &QPushButton::toggled, this, &PDFPageOrganizerView::setEditing);
    header->addWidget(m_editButton);
    // Exclusive, so checking one segment unchecks the other and `refresh` only has to check the
    // right one.
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    const QString modeLabel = AppLocalization::string("pdf-organizer.view-mode.label");
    for (const OrganizerViewMode mode : {OrganizerViewMode::grid, OrganizerViewMode::list}) {
        auto *segment = new QPushButton(card);
        segment->setObjectName(mode == OrganizerViewMode::grid ? QStringLiteral("pdf-organizer-mode-grid")
                                                               : QStringLiteral("pdf-organizer-mode-list"));
        segment->setAccessibleName(AppLocalization::format(
            QStringLiteral("common.label-value.format"), {modeLabel, OrganizerViewModes::title(mode)}));
        segment->setToolTip(OrganizerViewModes::title(mode));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setIcon(SystemSymbols::icon(OrganizerViewModes::systemImage(mode)));
        // The grid segment comes first in the loop and gets the rounded left corners, the list
        // segment the right ones. The %3 placeholder occurs twice and both are replaced, giving
        // for example border-top-left-radius and border-bottom-left-radius.
        const bool first = mode == OrganizerViewMode::grid;
        segment->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; padding: 5px 12px;"
                                              " border-top-%3-radius: 7px; border-bottom-%3-radius: 7px; }"
                                              "QPushButton:checked { background: %4; }")
                                   .arg(AppTheme::rgba(AppTheme::ink(), 10), AppTheme::rgba(AppTheme::ink(), 36),
                                       first ? QStringLiteral("left") : QStringLiteral("right"),
                                       AppTheme::rgba(DocumentImportActionButton::blue(), 60)));
        // The enum value serves as the button id. The handler below casts it back to a mode, and
        // `refresh` finds the segment through it, so both depend on this numbering.
        m_modes->addButton(segment, int(mode));
        header->addWidget(segment);
    }
    // Without spacing the two segments touch and look like one control.
    header->setSpacing(0);
    onSegmentChosen(m_modes, this, [this](int id) { m_model->setViewMode(OrganizerViewMode(id)); });
    column->addLayout(header);

    // Summary and quick selection.
    auto *summary = new QHBoxLayout;
    // Takes the stretch of the row, which pushes the selected count to the right edge; that count
    // must not wrap, so it keeps its one line.
    m_summary = plainTextLabel(QString(), ComponentFont::subheadline(QFont::DemiBold), AppTheme::mutedInk(), card);
    m_summary->setObjectName(QStringLiteral("pdf-organizer-summary"));
    summary->addWidget(m_summary, 1);
    m_selectedCount = plainTextLabel(QString(), ComponentFont::footnote(QFont::Medium), AppTheme::mutedInk(), card);
    m_selectedCount->setObjectName(QStringLiteral("pdf-organizer-selected"));
    m_selectedCount->setWordWrap(false);
    summary->addWidget(m_selectedCount);
    column->addLayout(summary);
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    // Makes a chip that calls a model method without arguments; the checked flag that `clicked`
    // carries is dropped by Qt. The button is returned because one caller has to keep it.
    const auto chip = [&](const char *name, const char *key, void (PDFPageOrganizerModel::*action)()) {
        QPushButton *button = pdfQuickChoiceButton(QString::fromLatin1(name), AppLocalization::string(key), chips);
        connect(button, &QPushButton::clicked, m_model, action);
        chipRow->addWidget(button);
        return button;
    };
    chip("pdf-organizer-select-all", "pdf-organizer.select-all", &PDFPageOrganizerModel::selectAll);
    chip("pdf-organizer-select-odd", "pdf-organizer.select-odd", &PDFPageOrganizerModel::selectOdd);
    chip("pdf-organizer-select-even", "pdf-organizer.select-even", &PDFPageOrganizerModel::selectEven);
    chip("pdf-organizer-invert", "pdf-organizer.invert", &PDFPageOrganizerModel::invertSelection);
    // The only chip kept in a member, since `refresh` hides it while nothing is selected.
    m_clearSelection = chip(
        "pdf-organizer-clear-selection", "pdf-organizer.clear-selection", &PDFPageOrganizerModel::clearSelection);
    chipRow->addStretch(1);
    column->addWidget(pdfQuickChoiceStrip(chips, card));

    // The page actions.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    const QColor blue = DocumentImportActionButton::blue();
    // This button and the next take turns: `refresh` shows this one with no selection and the
    // other with at least one page selected, so the row offers one rotation at a time.
    m_rotateAll = toolbarButton(QStringLiteral("pdf-organizer-rotate-all"), "pdf-organizer.rotate-all",
        QStringLiteral("rotate.right"), false, blue, card);
    connect(m_rotateAll, &QPushButton::clicked, m_model, &PDFPageOrganizerModel::rotateAllPages);
    m_rotateSelected = toolbarButton(QStringLiteral("pdf-organizer-rotate-selected"), "pdf-organizer.rotate-selected",
        QStringLiteral("rotate.right.fill"), true, blue, card);
    connect(m_rotateSelected, &QPushButton::clicked, m_model, &PDFPageOrganizerModel::rotateSelectedPages);
    m_duplicate = toolbarButton(QStringLiteral("pdf-organizer-duplicate"), "pdf-organizer.duplicate",
        QStringLiteral("doc.on.doc"), false, blue, card);
    connect(m_duplicate, &QPushButton::clicked, m_model, &PDFPageOrganizerModel::duplicateSelectedPages);
    // Removes the whole selection at once. `refresh` disables it when no page would remain and
    // shows the hint below as the reason.
    m_delete = toolbarButton(QStringLiteral("pdf-organizer-delete"), "pdf-organizer.delete", QStringLiteral("trash"),
        false, QColor(255, 59, 48), card);
    connect(m_delete, &QPushButton::clicked, m_model, &PDFPageOrganizerModel::deleteSelectedPages);
    for (QPushButton *button : {m_rotateAll, m_rotateSelected, m_duplicate, m_delete})
        actions->addWidget(button);
    actions->addStretch(1);
    column->addLayout(actions);
    m_keepHint = plainTextLabel(
        AppLocalization::string("pdf-organizer.keep-one-hint"), ComponentFont::footnote(), AppTheme::mutedInk(), card);
    m_keepHint->setObjectName(QStringLiteral("pdf-organizer-keep-hint"));
    column->addWidget(m_keepHint);
    // Shown while the model still holds deleted pages, so it disappears once there is nothing to
    // bring back.
    m_undo = new QPushButton(SystemSymbols::icon(QStringLiteral("arrow.uturn.backward")),
        AppLocalization::string("pdf-organizer.undo"), card);
    m_undo->setObjectName(QStringLiteral("pdf-organizer-undo"));
    m_undo->setFlat(true);
    m_undo->setCursor(Qt::PointingHandCursor);
    m_undo->setFont(ComponentFont::footnote());
    m_undo->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 0; text-align: left; }").arg(blue.name()));
    connect(m_undo, &QPushButton::clicked, m_model, &PDFPageOrganizerModel::undoDeletion);
    column->addWidget(m_undo, 0, Qt::AlignLeft);

    // Both views are created once and share the model and the page list, so switching modes only
    // changes which one is visible. The flag is true for the grid and false for the list.
    m_grid = new PDFOrganizerPageView(*m_model, *m_pages, true, card);
    m_list = new PDFOrganizerPageView(*m_model, *m_pages, false, card);
    column->addWidget(m_grid);
    column->addWidget(m_list);
    return card;
}

// Can be called from code or by the button's toggle, and brings the button, its label, the page
// list and the list view to the same state.
void PDFPageOrganizerView::setEditing(bool editing)
{
    m_editing = editing;
    // When called from code, `setChecked` emits `toggled` and enters this method a second time.
    // The button already has the new state by then, so the nested call skips this step and the
    // outer one repeats the same settings.
    if (m_editButton->isChecked() != editing)
        m_editButton->setChecked(editing);
    m_editButton->setText(
        AppLocalization::string(editing ? QStringLiteral("common.done") : QStringLiteral("pdf-organizer.edit")));
    // The page list is shared with the grid, so this setting is not confined to the list view;
    // `refresh` ends editing when the grid is shown.
    m_pages->setMovable(editing);
    m_list->setEditing(editing);
}

// Reads everything from the model on each call and keeps no record of what changed, so it can run
// any number of times. A new control that depends on model state should be updated here.
void PDFPageOrganizerView::refresh()
{
    const bool loaded = !m_model->inputPath().isEmpty();
    const bool hasPages = !m_model->items().isEmpty();
    const bool grid = m_model->viewMode() == OrganizerViewMode::grid;
    const int selected = int(m_model->selectedPageIds().size());
    m_import->button()->setTitle(
        loaded ? QStringLiteral("pdf-compression.replace-pdf") : QStringLiteral("pdf-compression.select-pdf"));
    m_fileCard->setVisible(loaded);
    m_fileName->setFullText(m_model->inputName());

    m_pagesCard->setVisible(hasPages);
    // The mode can change without a click on a segment, so the checked one is corrected here. The
    // button found by id is used directly, so a new view mode also needs its segment in
    // `buildPagesCard`.
    if (QAbstractButton *segment = m_modes->button(int(m_model->viewMode())); !segment->isChecked())
        segment->setChecked(true);
    m_editButton->setVisible(!grid);
    // The edit button is hidden in the grid, so editing left on could not be ended there and pages
    // would stay movable.
    if (grid && m_editing)
        setEditing(false);
    // The plural form follows the source's page count, while the second number counts the current
    // items. A 5-page PDF with one page duplicated passes 5 and 6.
    m_summary->setText(
        AppLocalization::plural(QStringLiteral("pdf-organizer.summary.format"), qlonglong(m_model->originalPageCount()),
            {qlonglong(m_model->originalPageCount()), qlonglong(m_model->items().size())}));
    m_selectedCount->setText(AppLocalization::plural(QStringLiteral("pdf-organizer.selected.format"), selected));
    // `palette()` returns a constant reference, so a copy is changed and set back.
    QPalette palette = m_selectedCount->palette();
    palette.setColor(QPalette::WindowText, selected > 0 ? AppTheme::teal() : AppTheme::mutedInk());
    m_selectedCount->setPalette(palette);
    m_clearSelection->setVisible(selected > 0);
    m_rotateAll->setVisible(selected == 0);
    m_rotateSelected->setVisible(selected > 0);
    m_duplicate->setVisible(selected > 0);
    m_delete->setVisible(selected > 0);
    // With 3 pages, selecting 2 leaves the button enabled; selecting all 3 disables it and shows
    // the hint.
    m_delete->setEnabled(!m_model->keepsNoPage());
    m_keepHint->setVisible(m_model->keepsNoPage());
    m_undo->setVisible(!m_model->recentlyDeletedPages().isEmpty());
    // The page list is refreshed before the views are asked to repaint, so they draw from current
    // rows. `update` only schedules painting, so several changes in quick succession can share one
    // repaint.
    m_pages->refresh();
    m_grid->setVisible(grid);
    m_list->setVisible(!grid);
    m_grid->viewport()->update();
    m_list->viewport()->update();

    m_exportButton->setVisible(hasPages);
    m_exportButton->setTitle(
        m_model->isProcessing() ? QStringLiteral("pdf-organizer.exporting") : QStringLiteral("pdf-organizer.export"));
    m_exportButton->setLoading(m_model->isProcessing());
    // A result is shown only while there are pages. Without a path the card gets an empty list,
    // not a list holding one empty string.
    m_resultCard->setVisible(hasPages && !m_model->resultPath().isEmpty());
    m_resultCard->setPaths(m_model->resultPath().isEmpty() ? QStringList() : QStringList {m_model->resultPath()});

    // An import and an export both count as waiting, the same condition the import helper uses for
    // busy.
    m_waitHost->toolWaiting(m_model->isProcessing() || m_model->isImporting());
    m_error.follow(m_model->error());
    refreshPreview();
}

// The model's preview item decides whether the preview is open. Closing goes the same way: the
// callback only clears the item, and a refresh that finds none closes the preview. While an item
// is set, `open` is called on every refresh, not just the first.
void PDFPageOrganizerView::refreshPreview()
{
    if (const std::optional<PDFPageItem> item = m_model->previewItem())
        m_preview.open(
            item->id, int(item->originalPageIndex), [this] { m_model->setPreviewItem(std::nullopt); },
            [this, page = *item] { m_model->renderPreview(page); });
    else
        m_preview.close();
}

#include "moc_PDFPageOrganizerView.cpp"
