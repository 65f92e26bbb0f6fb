/*
 * Builds the screen once in the constructor and then redraws it from PDFPasswordState, which holds
 * the mode, the input, the outcome and the errors. A PDF arrives through the file dialog, the
 * recent files sheet, ToolInputHandoff or the import inbox, and each route ends in importPDF on
 * the state. The state answers with three signals: changed runs refresh, inputChanged replaces the
 * file card and resultChanged replaces the result card. The passwords stay in PDFPasswordFields
 * until processAsync passes them to a run; a new file or a new result clears them.
 */
#include "features/documents/pdfpassword/PDFPasswordView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdfpassword/PDFPasswordFields.h"
#include "features/documents/pdfpassword/PDFPasswordFileCard.h"
#include "features/documents/pdfpassword/PDFPasswordState.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/RecentFilesImportSheet.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// A symbol followed by a wrapped text, for the inline message and the note.
QWidget *symbolRow(const QString &symbol, QLabel *label, const QColor &color, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(SystemSymbols::tinted(symbol, 14, color, row->devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    // Callers make the label without a parent, so the row takes ownership here. The row is then
    // what label->parentWidget() returns, and hiding it hides symbol and text together.
    label->setParent(row);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// The state is created before m_error, whose initializer already calls m_state->errors(). Members
// are initialized in the order the header declares them, so m_state must stay above m_error there.
PDFPasswordView::PDFPasswordView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_state(new PDFPasswordState(history, this))
    , m_error(this, QStringLiteral("pdf-password-error"), m_state->errors())
{
    setObjectName(QStringLiteral("pdf-password-screen"));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16, QStringLiteral("pdf-password-content"));

    column->addWidget(new ToolScreenHero(AppLocalization::string(QStringLiteral("给 PDF 设置或解除打开密码")),
        AppLocalization::string(QStringLiteral("密码只用于当前处理，不会上传或保存在应用内。")),
        QStringLiteral("lock.document.fill"), ToolCategory::documents, ToolArtworkResolver::artworkOf(toolID),
        content));
    column->addWidget(buildModePicker(content));

    // Left empty here: the first refresh makes the import button and puts it in. m_actionLayout
    // works the same way.
    m_importLayout = new QVBoxLayout;
    m_importLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_importLayout);
    auto *recent = new ImportFromRecentButton(AppTheme::teal(), content);
    connect(recent, &QPushButton::clicked, this, &PDFPasswordView::showRecentImport);
    column->addWidget(recent);

    // File card, password fields, validation row and action button share this container, which
    // stays hidden until rebuildFileCard shows it for the first file.
    m_loadedSection = new QWidget(content);
    auto *loaded = ToolScreenCanvas::section(m_loadedSection, 16);
    auto *fileSurface = new ToolSurfaceCard(AppTheme::accent(ToolCategory::documents), m_loadedSection);
    m_fileLayout = fileSurface->contentLayout();
    loaded->addWidget(fileSurface);
    auto *fieldsSurface = new ToolSurfaceCard(AppTheme::accent(ToolCategory::documents), m_loadedSection);
    m_fields = new PDFPasswordFields(fieldsSurface);
    fieldsSurface->contentLayout()->addWidget(m_fields);
    loaded->addWidget(fieldsSurface);
    m_validationLabel = plainTextLabel(QString(), ComponentFont::footnote(), QColor(255, 59, 48), nullptr);
    m_validationLabel->setObjectName(QStringLiteral("pdf-password-validation"));
    auto *validationRow = symbolRow(
        QStringLiteral("exclamationmark.circle.fill"), m_validationLabel, QColor(255, 59, 48), m_loadedSection);
    validationRow->setObjectName(QStringLiteral("pdf-password-validation-row"));
    validationRow->hide();
    loaded->addWidget(validationRow);
    m_actionLayout = new QVBoxLayout;
    m_actionLayout->setContentsMargins(0, 0, 0, 0);
    loaded->addLayout(m_actionLayout);
    m_loadedSection->hide();
    column->addWidget(m_loadedSection);

    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);

    auto *note = new ToolSurfaceCard(AppTheme::mutedInk(), content);
    auto *noteLabel = plainTextLabel(AppLocalization::string(QStringLiteral(
                                         "仅处理你有权使用的文件。请妥善保管密码；若遗忘密码，应用无法恢复文件内容。")),
        ComponentFont::footnote(), AppTheme::mutedInk(), nullptr);
    noteLabel->setObjectName(QStringLiteral("pdf-password-note"));
    note->contentLayout()->addWidget(
        symbolRow(QStringLiteral("hand.raised.fill"), noteLabel, AppTheme::mutedInk(), note));
    column->addWidget(note);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setObjectName(QStringLiteral("pdf-password-scroll"));
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    // Editing a field asks the state to clear its outcome, since a result or message from the
    // earlier texts no longer fits what is typed.
    connect(m_fields, &PDFPasswordFields::edited, m_state, &PDFPasswordState::clearOutcome);
    connect(m_state, &PDFPasswordState::changed, this, &PDFPasswordView::refresh);
    connect(m_state, &PDFPasswordState::inputChanged, this, &PDFPasswordView::rebuildFileCard);
    connect(m_state, &PDFPasswordState::resultChanged, this, &PDFPasswordView::rebuildResultCard);
    // Switched on and off by showEvent and hideEvent. A delivery of several paths uses only the
    // first, because the screen works on one PDF.
    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                m_state->importPDF(paths.first());
        },
        MacFileImportInbox::shared(), this);

    // Must come after the widgets and layouts exist: it dereferences the segments, the fields and
    // the wait host, and it creates the import and action buttons.
    refresh();
}

PDFPasswordView::~PDFPasswordView() = default;

QWidget *PDFPasswordView::buildModePicker(QWidget *parent)
{
    auto *picker = new QWidget(parent);
    picker->setObjectName(QStringLiteral("pdf-password-mode"));
    picker->setAccessibleName(AppLocalization::string(QStringLiteral("处理方式")));
    picker->setAttribute(Qt::WA_StyledBackground);
    const QColor ink = AppTheme::ink();
    // %1 to %3 take the red, green and blue of the ink colour and %4 its name for the text. The
    // background rule selects by object name, so it reaches the picker but not the buttons inside
    // it.
    picker->setStyleSheet(
        QStringLiteral("#pdf-password-mode { background: rgba(%1, %2, %3, 18); border-radius: 9px; }"
                       "QPushButton { border: none; border-radius: 7px; padding: 7px 12px; color: %4; }"
                       "QPushButton:checked { background: white; font-weight: 600; }")
            .arg(ink.red())
            .arg(ink.green())
            .arg(ink.blue())
            .arg(ink.name()));
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    auto *group = new QButtonGroup(picker);
    for (const PDFPasswordMode mode : PDFPasswordModes::allCases()) {
        auto *segment = new QPushButton(PDFPasswordModes::title(mode), picker);
        segment->setObjectName(QStringLiteral("pdf-password-mode-") + PDFPasswordModes::rawValue(mode));
        segment->setAccessibleName(segment->text());
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        // The button's id is the mode's index in allCases, which the handler below turns back into
        // a mode with at(index).
        group->addButton(segment, int(PDFPasswordModes::allCases().indexOf(mode)));
        row->addWidget(segment, 1);
        (mode == PDFPasswordMode::protect ? m_protectSegment : m_unlockSegment) = segment;
    }
    // Checked before the handler is attached, so this default does not call setMode; the
    // constructor's final refresh then checks the segment of the state's own mode.
    m_protectSegment->setChecked(true);
    onSegmentChosen(group, this, [this](int index) { m_state->setMode(PDFPasswordModes::allCases().at(index)); });
    return picker;
}

void PDFPasswordView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Handled before the inbox becomes active, so a handed-over file is imported ahead of whatever
    // the inbox then delivers. Both an absent and an empty list are skipped, which makes first()
    // valid.
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        m_state->importPDF(handed->first());
    m_inbox->setActive(true);
}

void PDFPasswordView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

void PDFPasswordView::showFileDialog()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("pdf-compression.select-pdf"));
    request.nameFilter = FileDialogs::pdfNameFilter;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Cancelling clears the errors and imports nothing, so the loaded file stays.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->importPDF(path); },
        [this] { m_state->errors().clear(); });
}

void PDFPasswordView::showRecentImport()
{
    // open() returns at once and the sheet deletes itself on closing, so the pointer must not be
    // kept.
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, false,
        [this](const QList<ProcessedItem> &items) {
            for (const ProcessedItem &item : items)
                m_state->importPDF(item.filePath);
        },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void PDFPasswordView::processAsync()
{
    // Reads both fields at the moment of the call, so the action button and the result card's
    // callback each use what is typed then.
    m_state->process(m_fields->password(), m_fields->confirmation());
}

// Runs on inputChanged and needs an input path in the state, as the optional is dereferenced
// directly.
void PDFPasswordView::rebuildFileCard()
{
    // Passwords typed for the previous file must not be applied to the new one.
    m_fields->clearTexts();
    // deleteLater waits for the event loop, so the old card is hidden first; otherwise it would
    // stay visible beside its replacement until then.
    if (m_fileCard) {
        m_fileCard->hide();
        m_fileCard->deleteLater();
    }
    m_fileCard = new PDFPasswordFileCard(*m_state->inputPath(), m_state->inputSummary(), m_loadedSection);
    m_fileLayout->addWidget(m_fileCard);
    m_loadedSection->show();
}

void PDFPasswordView::rebuildResultCard()
{
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        // Reset because the function may return below without making a new card, and the next call
        // would then touch a deleted one.
        m_resultCard = nullptr;
    }
    // Without a path the old card is simply gone, and the texts in the fields are kept.
    const std::optional<QString> &path = m_state->resultPath();
    if (!path)
        return;
    // The run is over by now, so the passwords leave the fields as soon as its result shows.
    m_fields->clearTexts();
    const QString title = m_state->mode() == PDFPasswordMode::protect
        ? AppLocalization::string(QStringLiteral("pdf-password.protected-result"))
        : AppLocalization::string(QStringLiteral("pdf-password.unlocked-result"));
    m_resultCard = new ProcessingResultCard(
        {*path}, title, std::nullopt, [this] { processAsync(); }, {}, this);
    m_resultLayout->addWidget(m_resultCard);
    ToolScreenCanvas::scrollToTop(m_scroll, m_resultCard);
}

void PDFPasswordView::refresh()
{
    // The segments are checked from the state, so a mode set by other code shows too. The group is
    // exclusive, and checking one unchecks the other.
    const PDFPasswordMode mode = m_state->mode();
    (mode == PDFPasswordMode::protect ? m_protectSegment : m_unlockSegment)->setChecked(true);
    m_fields->setMode(mode);
    const std::optional<QString> message = m_state->validationMessage();
    m_validationLabel->setText(message.value_or(QString()));
    m_validationLabel->parentWidget()->setVisible(message.has_value());
    // refresh runs on every change, so the wait host is told only when it disagrees with the
    // processing flag.
    if (m_waitHost->isWaiting() != m_state->isProcessing())
        m_waitHost->toolWaiting(m_state->isProcessing());

    const QString importTitle = m_state->inputPath()
        ? AppLocalization::string(QStringLiteral("pdf-compression.replace-pdf"))
        : AppLocalization::string(QStringLiteral("pdf-compression.select-pdf"));
    // Made on the first refresh without a parent; adding it to the layout gives it one. Later
    // refreshes update the title alone.
    if (!m_importButton) {
        m_importButton
            = new DocumentImportActionButton(importTitle, QStringLiteral("lock.doc"), [this] { showFileDialog(); });
        m_importLayout->addWidget(m_importButton);
    }
    m_importButton->setTitle(importTitle);

    const QString actionTitle = m_state->isProcessing()
        ? AppLocalization::string(QStringLiteral("pdf-password.processing"))
        : PDFPasswordModes::actionTitle(mode);
    // Created once like the import button; the three calls after this block bring it up to date
    // when the mode or the processing flag changes.
    if (!m_actionButton) {
        m_actionButton = new PrimaryToolActionButton(
            actionTitle, PDFPasswordModes::actionSymbol(mode), AppTheme::teal(), [this] { processAsync(); });
        m_actionButton->setObjectName(QStringLiteral("pdf-password-run"));
        m_actionLayout->addWidget(m_actionButton);
    }
    m_actionButton->setTitle(actionTitle);
    m_actionButton->setSystemImage(PDFPasswordModes::actionSymbol(mode));
    m_actionButton->setLoading(m_state->isProcessing());
}

#include "moc_PDFPasswordView.cpp"
