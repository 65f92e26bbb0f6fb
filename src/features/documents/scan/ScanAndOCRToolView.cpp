/*
 * Builds the scan screen as one scrolling column and keeps it in step with ScanAndOCRState, which
 * holds the pages and results. User actions go to the state through signal connections and button
 * callbacks; its changed signal comes back to refresh, which sets visibility, titles and cards
 * from the current values. Inspecting and cropping are tracked in the screen itself: a tapped
 * thumbnail opens a review sheet, a crop request closes it and opens the editor after a pause, and
 * confirming hands the new page to the state.
 */
#include "features/documents/scan/ScanAndOCRToolView.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolArtwork.h"
#include "core/models/ToolCategory.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/scan/DocumentScannerView.h"
#include "features/documents/scan/IDSheetPreview.h"
#include "features/documents/scan/ScanAndOCRToolRegistration.h"
#include "features/documents/scan/ScanPageReviewDialog.h"
#include "features/documents/scan/ScanPageStrip.h"
#include "shared/scanner/QuadCropView.h"
#include "features/documents/scan/ScanRecognitionPanel.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/WidgetSwap.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

// The initializer of m_error in the header calls m_state->errors(), so m_state has to stay
// declared before m_error. The mode has no setter, which lets the constructor choose the sections
// once.
ScanAndOCRToolView::ScanAndOCRToolView(
    IDScanMode mode, ProcessingHistoryStore &history, QWidget *parent, OCRService ocr, Clock &clock)
    : QWidget(parent)
    , m_state(new ScanAndOCRState(mode, history, std::move(ocr), this))
    , m_clock(clock)
{
    setObjectName(QString::fromLatin1(ScanAndOCRToolRegistration::documentID));
    setWindowTitle(screenTitle());
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20);

    if (m_state->mode() == IDScanMode::idDocument) {
        m_hero = new ToolScreenHero(screenTitle(), QStringLiteral("scan.id.mac.subtitle"),
            QStringLiteral("person.text.rectangle"), ToolCategory::documents,
            ToolArtwork {QStringLiteral("ToolArtScanID"), 1, 1, 0}, content);
    } else {
        m_hero = new ToolScreenHero(QStringLiteral("扫描纸质文件，提取文字"), QStringLiteral("tool.scan-ocr.subtitle"),
            QStringLiteral("doc.text.viewfinder"), ToolCategory::documents, std::nullopt, content);
        m_hero->leaveOutArtwork();
    }
    m_hero->setObjectName(QStringLiteral("scan-ocr-header"));
    column->addWidget(m_hero);

    // In ID-document mode m_pickerCard stays null, which is why refresh tests it before use.
    if (m_state->mode() != IDScanMode::idDocument) {
        m_pickerCard = new PhotoPickerCard(AppLocalization::string(QStringLiteral("scan.photos.pick.title")),
            AppLocalization::string(QStringLiteral("scan.photos.pick.subtitle")), AppTheme::teal(), content);
        m_pickerCard->setObjectName(QStringLiteral("scan-photo-picker"));
        connect(m_pickerCard, &PhotoPickerCard::clicked, this, &ScanAndOCRToolView::openPhotoPicker);
        column->addWidget(m_pickerCard);
    }

    m_strip = new ScanPageStrip(content);
    connect(m_strip, &ScanPageStrip::moveRequested, this, &ScanAndOCRToolView::movePage);
    connect(m_strip, &ScanPageStrip::rotateRequested, this, &ScanAndOCRToolView::rotatePage);
    connect(m_strip, &ScanPageStrip::deleteRequested, this, &ScanAndOCRToolView::deletePage);
    connect(m_strip, &ScanPageStrip::pageTapped, this, &ScanAndOCRToolView::inspectPage);
    column->addWidget(m_strip);

    if (m_state->mode() == IDScanMode::idDocument)
        buildIDSection(column, content);

    m_progressLine
        = plainTextLabel(QString(), ComponentFont::subheadline(QFont::Medium), AppTheme::mutedInk(), content);
    m_progressLine->setObjectName(QStringLiteral("scan-ocr-progress"));
    column->addWidget(m_progressLine);

    m_pdfButton = new PrimaryToolActionButton(
        QStringLiteral("scan.create-pdf"), QStringLiteral("doc.fill"), AppTheme::teal(), [this] { generatePDF(); },
        content);
    m_pdfButton->setObjectName(QStringLiteral("scan-create-pdf"));
    column->addWidget(m_pdfButton);

    m_exportPhotosButton
        = new QPushButton(AppLocalization::string(QStringLiteral("scan.workflow.export-photos")), content);
    m_exportPhotosButton->setObjectName(QStringLiteral("scan-export-photos"));
    m_exportPhotosButton->setDefault(true);
    m_exportPhotosButton->setCursor(Qt::PointingHandCursor);
    connect(m_exportPhotosButton, &QAbstractButton::clicked, this, &ScanAndOCRToolView::exportPageImages);
    column->addWidget(m_exportPhotosButton);

    m_panelCard = new ToolSurfaceCard(AppTheme::teal(), content);
    m_panelCard->setObjectName(QStringLiteral("scan-ocr-panel-card"));
    m_panel = new ScanRecognitionPanel(m_haptics, m_clock, m_panelCard);
    m_panelCard->contentLayout()->addWidget(m_panel);
    connect(m_panel, &ScanRecognitionPanel::textEdited, this, &ScanAndOCRToolView::setText);
    connect(m_panel, &ScanRecognitionPanel::exportRequested, this, &ScanAndOCRToolView::exportText);
    column->addWidget(m_panelCard);

    m_imagesCard
        = new ProcessingResultCard({}, QStringLiteral("scan.images-result-title"), std::nullopt, {}, {}, content);
    m_imagesCard->setObjectName(QStringLiteral("scan-images-result"));
    column->addWidget(m_imagesCard, 0, Qt::AlignHCenter);

    // This empty card is a placeholder, but it must exist before the first refresh:
    // refreshResultCard takes the object name and the place in the layout from the card it
    // replaces.
    m_resultCard = new ProcessingResultCard({}, QStringLiteral("scan.result-title"), std::nullopt, {}, {}, content);
    m_resultCard->setObjectName(QStringLiteral("scan-ocr-result"));
    column->addWidget(m_resultCard, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    // A permanent scroll bar keeps the column's width the same while cards appear and disappear.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);
    m_strip->setPages(m_state->pages());
    // Connected after the widgets are built, because refresh dereferences them without checks. The
    // direct call below sets the initial visibility, since no changed signal has arrived yet.
    connect(m_state, &ScanAndOCRState::changed, this, &ScanAndOCRToolView::refresh);
    connect(m_state, &ScanAndOCRState::textChanged, m_panel, &ScanRecognitionPanel::setText);
    connect(m_state, &ScanAndOCRState::photosPicked, this, [this] { m_haptics.play(HapticFeedback::Event::light); });
    refresh();
}

// m_cropEditor is a QPointer, so if the window has already destroyed the editor it reads null and
// the delete does nothing.
ScanAndOCRToolView::~ScanAndOCRToolView()
{
    // The editor lies over the window, which may outlive the screen.
    delete m_cropEditor;
}

QSize ScanAndOCRToolView::sizeHint() const
{
    return QSize(1100, QWidget::sizeHint().height());
}

QString ScanAndOCRToolView::screenTitle() const
{
    return AppLocalization::string(m_state->mode() == IDScanMode::idDocument ? QStringLiteral("scan.id.mac.title")
                                                                             : QStringLiteral("扫描与文字识别"));
}

void ScanAndOCRToolView::openPhotoPicker()
{
    if (isBusy())
        return;
    const PhotoPickerDialog::Texts texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.add"), QStringLiteral("common.cancel"));
    PhotoPickerDialog *dialog = PhotoPickerDialog::open(PhotoLibrary::folder(), pickerLimit, texts, this);
    connect(dialog, &PhotoPickerDialog::picked, this, &ScanAndOCRToolView::loadPickedPhotos);
}

// Runs on every changed signal, so it has to be cheap and repeatable: it recomputes everything
// from the state and relies on no earlier call except through m_stripPages and m_resultCardKey.
void ScanAndOCRToolView::refresh()
{
    const bool documentSections = m_state->mode() != IDScanMode::idDocument;
    m_strip->setVisible(!m_state->pages().isEmpty());
    // The cards are rebuilt only when the pages changed, not with every step of a run.
    QList<std::pair<QUuid, qint64>> shownPages;
    // QImage gives altered pixels a new cacheKey, so the list differs when a page is added,
    // removed, moved or given a new image. With pages A and B, turning B changes the second pair
    // and rebuilds the strip; recognition going from page 1 to page 2 leaves both pairs equal and
    // the strip untouched.
    for (const ScannedDocumentPage &page : std::as_const(m_state->pages()))
        shownPages.append({page.id, page.processedImage.cacheKey()});
    if (shownPages != m_stripPages) {
        m_stripPages = shownPages;
        m_strip->setPages(m_state->pages());
    }
    m_progressLine->setVisible(m_state->ocrProgress().has_value());
    if (m_state->ocrProgress())
        m_progressLine->setText(m_state->ocrProgress()->description());
    m_panelCard->setVisible(m_state->mode() == IDScanMode::document && !m_state->text().isEmpty());
    if (m_pickerCard) {
        m_pickerCard->setTitle(m_state->mode() == IDScanMode::photo ? QStringLiteral("health.photo.choose")
                : m_state->pages().isEmpty()                        ? QStringLiteral("相册选文档")
                                                                    : QStringLiteral("追加相册文档"));
    }
    m_pdfButton->setVisible(documentSections && !m_state->pages().isEmpty());
    m_pdfButton->setTitle(AppLocalization::string(
        m_state->isProcessing() ? QStringLiteral("正在生成 PDF...") : QStringLiteral("scan.create-pdf")));
    m_pdfButton->setLoading(m_state->isProcessing());
    m_exportPhotosButton->setVisible(
        m_state->mode() == IDScanMode::photo && !m_state->pages().isEmpty() && !m_state->imageOutputPaths());
    if (m_state->imageOutputPaths())
        m_imagesCard->setPaths(*m_state->imageOutputPaths());
    m_imagesCard->setVisible(m_state->imageOutputPaths().has_value());
    refreshResultCard();
    refreshIDSection();
    m_waitHost->toolWaiting(isBusy());
}

// Replaces the card only when its path or one of its two actions changes. Without a result the key
// is an empty path with false and false, equal to the default m_resultCardKey, so the placeholder
// stays. A new PDF in document mode gives path, true, true; once its page images are exported the
// last value turns false, and a card without that action takes over.
void ScanAndOCRToolView::refreshResultCard()
{
    const QString path = m_state->resultPath().value_or(QString());
    const bool retries = m_state->resultPath() && retriesResult(path);
    // Page images are offered for the PDF of the pages alone.
    const bool exportsImages = m_state->resultPath() && m_state->mode() != IDScanMode::idDocument
        && m_state->resultKind() == ScanAndOCRState::ResultKind::pdf && !m_state->imageOutputPaths()
        && !m_state->pages().isEmpty();
    const std::tuple<QString, bool, bool> key {path, retries, exportsImages};
    if (key != m_resultCardKey) {
        m_resultCardKey = key;
        auto *card = new ProcessingResultCard(m_state->resultPath() ? QStringList {path} : QStringList(),
            QStringLiteral("scan.result-title"), std::nullopt,
            retries ? std::function<void()>([this] { retryResult(); }) : std::function<void()>(),
            exportsImages ? std::function<void()>([this] { exportPageImages(); }) : std::function<void()>());
        card->setObjectName(m_resultCard->objectName());
        // The old card may be inside one of its own actions: WidgetSwap deletes it later.
        WidgetSwap::replace(*m_resultCard->parentWidget()->layout(), m_resultCard, card);
        m_resultCard = card;
    }
    m_resultCard->setVisible(m_state->resultPath().has_value());
}

bool ScanAndOCRToolView::retriesResult(const QString &path)
{
    // suffix() takes what follows the last dot and toLower makes the test ignore case: "a.b.DOCX"
    // gives "docx" and no retry, while "a.pdf" or a name without a dot gets one.
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension != QStringLiteral("xlsx") && extension != QStringLiteral("docx");
}

void ScanAndOCRToolView::retryResult()
{
    if (m_state->resultKind() == ScanAndOCRState::ResultKind::idSheet)
        generateIDOutput();
    else if (m_state->resultKind() == ScanAndOCRState::ResultKind::pdf)
        generatePDF();
    else
        exportText();
}

void ScanAndOCRToolView::inspectPage(int index)
{
    // An index outside the page list is ignored, and so is a tap while a page is being inspected
    // or cropped.
    if (index < 0 || index >= m_state->pages().size() || m_inspectingItem || m_croppingItem)
        return;
    m_inspectingItem = InspectingScanImageItem {QUuid::createUuid(), m_state->pages().at(index), {}, {}, index};
    auto *sheet = new ScanPageReviewDialog(*m_inspectingItem->page, index, this);
    m_inspectionSheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // The comparison stops a late finished signal of an earlier sheet from clearing the item
        // of a newer one.
        if (m_inspectionSheet == sheet)
            m_inspectingItem.reset();
    });
    // The item is copied into the lambda here, because closeInspection resets m_inspectingItem
    // before the crop editor needs the page.
    connect(sheet, &ScanPageReviewDialog::cropRequested, this, [this, item = *m_inspectingItem] { openCrop(item); });
    sheet->open();
}

// The pointer is cleared before close(), so the finished handler that close() triggers no longer
// matches the sheet and leaves the state alone. Does nothing more than reset the item when no
// sheet is open.
void ScanAndOCRToolView::closeInspection()
{
    m_inspectingItem.reset();
    if (ScanPageReviewDialog *sheet = m_inspectionSheet) {
        m_inspectionSheet.clear();
        sheet->close();
    }
}

void ScanAndOCRToolView::openCrop(const InspectingScanImageItem &item)
{
    closeInspection();
    // The sheet has closed; the editor follows after the pause.
    m_clock.singleShot(cropHandOverMilliseconds, this, [this, item] {
        // Checked when the timer fires, not when the crop is requested: of two requests 100 ms
        // apart, the first opens the editor at 300 ms and the second finds it there at 400 ms and
        // returns.
        if (m_cropEditor || !item.page)
            return;
        m_croppingItem = item;
        // The parent is the window, not this screen, so the editor can cover the whole window; the
        // destructor therefore has to delete it.
        m_cropEditor = new QuadCropView(
            *item.page, std::nullopt, [this](const ScannedDocumentPage &page) { confirmCrop(page); }, {},
            [this] { closeCropEditor(); }, window());
        m_cropEditor->show();
        m_cropEditor->raise();
        m_cropEditor->setFocus();
    });
}

// The page is matched by its id, not by the position in the snapshot, so moving pages in the
// meantime does no harm. The state takes the page before the editor is closed.
void ScanAndOCRToolView::confirmCrop(const ScannedDocumentPage &page)
{
    m_state->replacePage(page);
    closeCropEditor();
    refresh();
}

// Resetting m_croppingItem lets thumbnails be tapped again, and clearing the pointer at once lets
// a new editor open before the old one is really deleted. A second call finds a null pointer and
// does nothing.
void ScanAndOCRToolView::closeCropEditor()
{
    m_croppingItem.reset();
    if (QuadCropView *editor = m_cropEditor) {
        m_cropEditor.clear();
        editor->hide();
        // Later: the editor is inside one of its own callbacks.
        editor->deleteLater();
    }
}

// Goes through the state's channel, the one m_error was constructed with, so errors of the screen
// and of the state share one place and clearError covers both.
void ScanAndOCRToolView::showError(const ProcessingError &error)
{
    m_state->errors().raise(error);
}

void ScanAndOCRToolView::clearError()
{
    m_state->errors().clear();
}

#include "moc_ScanAndOCRToolView.cpp"
