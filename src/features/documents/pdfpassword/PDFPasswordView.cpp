#include "features/documents/pdfpassword/PDFPasswordView.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/pdf/PDFPasswordService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdfpassword/PDFPasswordFields.h"
#include "features/documents/pdfpassword/PDFPasswordFileCard.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/threading/BackgroundCall.h"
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

// What reading a chosen file found, worked out off the GUI thread.
struct PDFPasswordView::Inspection
{
    bool readable = false;
    bool locked = false;
    std::optional<PDFResultSummary> summary;
};

// How one run ended: the new file, or what went wrong.
struct PDFPasswordView::RunOutcome
{
    std::optional<QString> outputPath;
    std::optional<PDFPasswordError> passwordError;
    std::optional<ProcessingError> error;
};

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
    label->setParent(row);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

PDFPasswordView::Inspection PDFPasswordView::inspect(const QString &path)
{
    Inspection inspection;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return inspection;
    file.close();
    inspection.readable = true;
    inspection.summary = PDFResultSummary::read(path);
    if (inspection.summary)
        return inspection;
    // Not readable as it is: opened once more only to tell a password from damage.
    try {
        PdfDocument::open(path);
    } catch (const PdfError &error) {
        inspection.locked = error.kind() == PdfError::Kind::passwordRequired;
    }
    return inspection;
}

PDFPasswordView::RunOutcome PDFPasswordView::run(PDFPasswordMode mode, const QString &path, const QString &password)
{
    RunOutcome outcome;
    try {
        const PDFPasswordService service(FileExportService::live());
        outcome.outputPath
            = mode == PDFPasswordMode::unlock ? service.unlock(path, password) : service.protect(path, password);
    } catch (const PDFPasswordError &error) {
        outcome.passwordError = error;
    } catch (...) {
        outcome.error = ProcessingError::from(std::current_exception());
    }
    return outcome;
}

PDFPasswordView::PDFPasswordView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("pdf-password-screen"));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16, QStringLiteral("pdf-password-content"));

    column->addWidget(new ToolScreenHero(AppLocalization::string(QStringLiteral("给 PDF 设置或解除打开密码")),
        AppLocalization::string(QStringLiteral("密码只用于当前处理，不会上传或保存在应用内。")),
        QStringLiteral("lock.document.fill"), ToolCategory::documents, ToolArtworkResolver::artworkOf(toolID),
        content));
    column->addWidget(buildModePicker(content));

    m_importLayout = new QVBoxLayout;
    m_importLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_importLayout);
    auto *recent = new ImportFromRecentButton(AppTheme::teal(), content);
    connect(recent, &QPushButton::clicked, this, &PDFPasswordView::showRecentImport);
    column->addWidget(recent);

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

    connect(m_fields, &PDFPasswordFields::edited, this, &PDFPasswordView::clearOutcome);
    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                importPDF(paths.first());
        },
        MacFileImportInbox::shared(), this);

    refreshActionButtons();
}

PDFPasswordView::~PDFPasswordView() = default;

QWidget *PDFPasswordView::buildModePicker(QWidget *parent)
{
    auto *picker = new QWidget(parent);
    picker->setObjectName(QStringLiteral("pdf-password-mode"));
    picker->setAccessibleName(AppLocalization::string(QStringLiteral("处理方式")));
    picker->setAttribute(Qt::WA_StyledBackground);
    const QColor ink = AppTheme::ink();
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
        group->addButton(segment, int(PDFPasswordModes::allCases().indexOf(mode)));
        row->addWidget(segment, 1);
        (mode == PDFPasswordMode::protect ? m_protectSegment : m_unlockSegment) = segment;
    }
    m_protectSegment->setChecked(true);
    onSegmentChosen(group, this, [this](int index) { setMode(PDFPasswordModes::allCases().at(index)); });
    return picker;
}

void PDFPasswordView::setMode(PDFPasswordMode mode)
{
    (mode == PDFPasswordMode::protect ? m_protectSegment : m_unlockSegment)->setChecked(true);
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_fields->setMode(mode);
    clearOutcome();
    refreshActionButtons();
}

void PDFPasswordView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        importPDF(handed->first());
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
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { importPDF(path); }, [this] { clearError(); });
}

void PDFPasswordView::showRecentImport()
{
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, false,
        [this](const QList<ProcessedItem> &items) {
            for (const ProcessedItem &item : items)
                importPDF(item.filePath);
        },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void PDFPasswordView::importPDF(const QString &path)
{
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return inspect(path); },
        [this, path](
            const ProcessingOutcome<Inspection> &outcome) { applyImport(path, outcome.valueOr(Inspection {})); });
}

void PDFPasswordView::applyImport(const QString &path, const Inspection &inspection)
{
    if (!inspection.readable) {
        setError(ProcessingError::unreadableFile(path));
        return;
    }
    m_inputPath = path;
    m_fields->clearTexts();
    setResultPath(std::nullopt);
    setValidationMessage(std::nullopt);

    if (m_fileCard) {
        m_fileCard->hide();
        m_fileCard->deleteLater();
    }
    m_fileCard = new PDFPasswordFileCard(path, inspection.summary, m_loadedSection);
    m_fileLayout->addWidget(m_fileCard);
    m_loadedSection->show();

    const PDFPasswordMode mode = inspection.locked ? PDFPasswordMode::unlock : PDFPasswordMode::protect;
    if (mode != m_mode)
        setMode(mode);
    refreshActionButtons();
}

void PDFPasswordView::processAsync()
{
    if (!m_inputPath || m_isProcessing)
        return;
    const QString password = PDFPasswordService::trimmedPassword(m_fields->password());
    if (password.isEmpty()) {
        setValidationMessage(AppLocalization::string(QStringLiteral("pdf-password.empty")));
        return;
    }
    if (m_mode == PDFPasswordMode::protect
        && PDFPasswordService::trimmedPassword(m_fields->confirmation()) != password) {
        setValidationMessage(AppLocalization::string(QStringLiteral("pdf-password.mismatch")));
        return;
    }

    m_isProcessing = true;
    m_waitHost->toolWaiting(true);
    refreshActionButtons();
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    // `run` reports its own failures; one it could not catch leaves an empty run.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [mode = m_mode, path = *m_inputPath, password] { return run(mode, path, password); },
        [this](const ProcessingOutcome<RunOutcome> &outcome) { finishRun(outcome.valueOr({})); }, options);
}

void PDFPasswordView::finishRun(const RunOutcome &outcome)
{
    RunOutcome result = outcome;
    if (result.outputPath) {
        try {
            m_history.record({*result.outputPath}, toolID);
        } catch (const std::exception &) {
            // The new file stays in the export folder, unlisted; the run counts as failed.
            result.outputPath.reset();
            result.error = ProcessingError(ProcessingError::Kind::unableToWrite);
        }
    } else if (!result.passwordError && !result.error) {
        result.error = ProcessingError(ProcessingError::Kind::unableToWrite);
    }

    m_isProcessing = false;
    m_waitHost->toolWaiting(false);
    if (result.outputPath) {
        setResultPath(result.outputPath);
        m_fields->clearTexts();
        setValidationMessage(std::nullopt);
    } else if (result.passwordError) {
        setValidationMessage(result.passwordError->errorDescription());
        clearError();
    } else {
        setValidationMessage(std::nullopt);
        setError(*result.error);
    }
    refreshActionButtons();
}

void PDFPasswordView::clearOutcome()
{
    setResultPath(std::nullopt);
    setValidationMessage(std::nullopt);
}

void PDFPasswordView::setValidationMessage(const std::optional<QString> &message)
{
    m_validationMessage = message;
    m_validationLabel->setText(message.value_or(QString()));
    m_validationLabel->parentWidget()->setVisible(message.has_value());
}

void PDFPasswordView::setResultPath(const std::optional<QString> &path)
{
    m_resultPath = path;
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (!path)
        return;
    const QString title = m_mode == PDFPasswordMode::protect
        ? AppLocalization::string(QStringLiteral("pdf-password.protected-result"))
        : AppLocalization::string(QStringLiteral("pdf-password.unlocked-result"));
    m_resultCard = new ProcessingResultCard(
        {*path}, title, std::nullopt, [this] { processAsync(); }, {}, this);
    m_resultLayout->addWidget(m_resultCard);
    ToolScreenCanvas::scrollToTop(m_scroll, m_resultCard);
}

void PDFPasswordView::setError(const ProcessingError &error)
{
    m_error.show(error);
}

void PDFPasswordView::clearError()
{
    m_error.clear();
}

void PDFPasswordView::refreshActionButtons()
{
    const QString importTitle = m_inputPath ? AppLocalization::string(QStringLiteral("pdf-compression.replace-pdf"))
                                            : AppLocalization::string(QStringLiteral("pdf-compression.select-pdf"));
    if (!m_importButton) {
        m_importButton
            = new DocumentImportActionButton(importTitle, QStringLiteral("lock.doc"), [this] { showFileDialog(); });
        m_importLayout->addWidget(m_importButton);
    }
    m_importButton->setTitle(importTitle);

    const QString actionTitle = m_isProcessing ? AppLocalization::string(QStringLiteral("正在处理..."))
                                               : PDFPasswordModes::actionTitle(m_mode);
    if (!m_actionButton) {
        m_actionButton = new PrimaryToolActionButton(
            actionTitle, PDFPasswordModes::actionSymbol(m_mode), AppTheme::teal(), [this] { processAsync(); });
        m_actionButton->setObjectName(QStringLiteral("pdf-password-run"));
        m_actionLayout->addWidget(m_actionButton);
    }
    m_actionButton->setTitle(actionTitle);
    m_actionButton->setSystemImage(PDFPasswordModes::actionSymbol(m_mode));
    m_actionButton->setLoading(m_isProcessing);
}

#include "moc_PDFPasswordView.cpp"
