#include "features/documents/scan/ScanAndOCRToolView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolArtwork.h"
#include "core/models/ToolCategory.h"
#include "core/services/FileExportService.h"
#include "core/services/ProcessingHistoryStore.h"
#include "features/documents/scan/DocumentScannerView.h"
#include "features/documents/scan/IDSheetPreview.h"
#include "features/documents/scan/ScanPageOutput.h"
#include "features/documents/scan/ScanPageReviewDialog.h"
#include "features/documents/scan/ScanPageStrip.h"
#include "features/documents/scanner/QuadCropView.h"
#include "features/documents/scan/ScanRecognitionPanel.h"
#include "platform/files/OutputFile.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/PhotoPickerDialog.h"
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

namespace {

// The pages of the picked photos that fit the pixel budget, in the order picked. Sizes come
// from the file headers, so a photo over the budget is never decoded.
QList<ScannedDocumentPage> pagesOfPhotos(const QStringList &paths)
{
    QList<ScannedDocumentPage> pages;
    qint64 total = 0;
    for (const QString &path : paths) {
        const QSize size = QImageReader(path).size();
        if (!size.isValid() || size.isEmpty())
            continue;
        const qint64 count = qint64(size.width()) * size.height();
        if (total + count > ScanAndOCRToolView::photoPixelBudget)
            continue;
        const std::optional<QImage> image
            = SharedImageProcessingContext::downsampledImage(path, ScanAndOCRToolView::pagePixelDimension);
        if (!image || image->isNull())
            continue;
        total += count;
        pages.append(ScannedDocumentPage(*image));
    }
    return pages;
}

// What a background output run gives back: its result, or the error that ended it.
template <typename Result> using Outcome = std::pair<Result, std::optional<ProcessingError>>;

template <typename Result, typename Work> Outcome<Result> outcomeOf(Work work)
{
    try {
        return {work(), std::nullopt};
    } catch (...) {
        return {Result(), ProcessingError::from(std::current_exception())};
    }
}

} // namespace

ScanAndOCRToolView::ScanAndOCRToolView(
    IDScanMode mode, ProcessingHistoryStore &history, QWidget *parent, OCRService ocr)
    : QWidget(parent)
    , m_mode(mode)
    , m_history(history)
    , m_ocr(std::move(ocr))
{
    setObjectName(QStringLiteral("scan-ocr"));
    setWindowTitle(screenTitle());
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20);

    if (m_mode == IDScanMode::idDocument) {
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

    if (m_mode != IDScanMode::idDocument) {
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

    if (m_mode == IDScanMode::idDocument)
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
    m_panel = new ScanRecognitionPanel(m_haptics, m_panelCard);
    m_panelCard->contentLayout()->addWidget(m_panel);
    connect(m_panel, &ScanRecognitionPanel::textEdited, this, &ScanAndOCRToolView::setText);
    connect(m_panel, &ScanRecognitionPanel::exportRequested, this, &ScanAndOCRToolView::exportText);
    column->addWidget(m_panelCard);

    m_imagesCard
        = new ProcessingResultCard({}, QStringLiteral("scan.images-result-title"), std::nullopt, {}, {}, content);
    m_imagesCard->setObjectName(QStringLiteral("scan-images-result"));
    column->addWidget(m_imagesCard, 0, Qt::AlignHCenter);

    m_resultCard = new ProcessingResultCard({}, QStringLiteral("scan.result-title"), std::nullopt, {}, {}, content);
    m_resultCard->setObjectName(QStringLiteral("scan-ocr-result"));
    column->addWidget(m_resultCard, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);
    m_strip->setPages(m_pages);
    refresh();
}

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
    return AppLocalization::string(
        m_mode == IDScanMode::idDocument ? QStringLiteral("scan.id.mac.title") : QStringLiteral("扫描与文字识别"));
}

bool ScanAndOCRToolView::isBusy() const
{
    return m_pendingInputLoads > 0 || m_isProcessing || m_isExportingImages || m_ocrProgress.has_value();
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

void ScanAndOCRToolView::loadPickedPhotos(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    ++m_pendingInputLoads;
    refresh();
    BackgroundCall::run(
        this, [paths] { return pagesOfPhotos(paths); },
        [this](const QList<ScannedDocumentPage> &pages) {
            // Every selection ends in one change, whether or not a photo was kept.
            m_pages.append(pages);
            m_resultPath.reset();
            m_imageOutputPaths.reset();
            m_haptics.play(HapticFeedback::Event::light);
            keepIDSelection();
            if (m_mode == IDScanMode::document && !m_pages.isEmpty())
                recognize();
            --m_pendingInputLoads;
            refresh();
        });
}

void ScanAndOCRToolView::movePage(int index, int delta)
{
    const int other = index + delta;
    if (index < 0 || index >= m_pages.size() || other < 0 || other >= m_pages.size())
        return;
    m_pages.swapItemsAt(index, other);
    pagesChangedByStrip(false);
}

void ScanAndOCRToolView::rotatePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages[index] = m_pages[index].rotatedClockwise();
    pagesChangedByStrip(false);
}

void ScanAndOCRToolView::deletePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages.removeAt(index);
    pagesChangedByStrip(true);
}

void ScanAndOCRToolView::pagesChangedByStrip(bool removed)
{
    m_resultPath.reset();
    m_imageOutputPaths.reset();
    keepIDSelection();
    recognizeChangedPages();
    if (removed && m_pages.isEmpty())
        setText(QString());
    refresh();
}

void ScanAndOCRToolView::handleScanPages(const QList<ScannedDocumentPage> &pages)
{
    m_pages.append(pages);
    m_resultPath.reset();
    keepIDSelection();
    refresh();
}

void ScanAndOCRToolView::keepIDSelection()
{
    if (m_mode != IDScanMode::idDocument)
        return;
    const bool stillThere = m_selectedIDPage && std::any_of(m_pages.cbegin(), m_pages.cend(), [this](const auto &page) {
        return page.id == *m_selectedIDPage;
    });
    if (stillThere)
        return;
    if (m_pages.isEmpty())
        m_selectedIDPage.reset();
    else
        m_selectedIDPage = m_pages.first().id;
}

void ScanAndOCRToolView::recognizeChangedPages()
{
    // Only where text was recognized before, or is being recognized: a run under way would
    // otherwise finish with the text of the pages as they were.
    if (m_mode != IDScanMode::document || (m_text.isEmpty() && !m_ocrProgress))
        return;
    if (!m_pages.isEmpty()) {
        recognize();
        return;
    }
    // No page left: a run under way ends without effect.
    ++m_latestRun;
    m_ocrProgress.reset();
}

void ScanAndOCRToolView::recognize()
{
    QList<QImage> images;
    for (const ScannedDocumentPage &page : std::as_const(m_pages))
        images.append(page.processedImage);
    if (images.isEmpty())
        return;
    // The progress is set when the run is scheduled, so the screen is busy from here on.
    const quint64 run = ++m_latestRun;
    m_ocrProgress = OCRProgress {0, images.size()};
    refresh();
    recognizePage(run, images, 0, {});
}

void ScanAndOCRToolView::recognizePage(quint64 run, const QList<QImage> &images, int index, const QStringList &texts)
{
    m_ocrProgress = OCRProgress {index, images.size()};
    refresh();
    BackgroundCall::run(
        this,
        [ocr = m_ocr, image = images.at(index)]() -> std::optional<QString> {
            try {
                return ocr.recognize(image);
            } catch (...) {
                return std::nullopt;
            }
        },
        [this, run, images, index, texts](const std::optional<QString> &pageText) {
            // A newer run owns the progress and the text.
            if (run != m_latestRun)
                return;
            if (!pageText) {
                m_ocrProgress.reset();
                showError(ProcessingError::unreadableFile(QStringLiteral("scan")));
                refresh();
                return;
            }
            QStringList gathered = texts;
            gathered.append(*pageText);
            if (index + 1 < images.size()) {
                recognizePage(run, images, index + 1, gathered);
                return;
            }
            gathered.removeAll(QString());
            m_ocrProgress.reset();
            setText(gathered.join(QStringLiteral("\n\n")));
        },
        &OCRService::pool());
}

void ScanAndOCRToolView::setText(const QString &text)
{
    m_text = text;
    m_panel->setText(text);
    refresh();
}

void ScanAndOCRToolView::exportText()
{
    if (m_text.isEmpty())
        return;
    try {
        const FileExportService exporter = FileExportService::live();
        const QString name = AppLocalization::string(textFileStem) + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
        const QString path = QDir(exporter.directoryPath()).filePath(name);
        OutputFile::create(path, m_text.toUtf8());
        if (recordOutputs({path})) {
            m_resultPath = path;
            m_resultKind = ResultKind::text;
        }
    } catch (...) {
        showError(ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    refresh();
}

bool ScanAndOCRToolView::recordOutputs(const QStringList &paths)
{
    try {
        m_history.record(paths, toolID);
        return true;
    } catch (...) {
        // Unrecorded, the files could not be reached from the history.
        for (const QString &path : paths)
            QFile::remove(path);
        showError(ProcessingError(ProcessingError::Kind::unableToWrite));
        return false;
    }
}

void ScanAndOCRToolView::refresh()
{
    const bool documentSections = m_mode != IDScanMode::idDocument;
    m_strip->setVisible(!m_pages.isEmpty());
    // The cards are rebuilt only when the pages changed, not with every step of a run.
    QList<std::pair<QUuid, qint64>> shownPages;
    for (const ScannedDocumentPage &page : std::as_const(m_pages))
        shownPages.append({page.id, page.processedImage.cacheKey()});
    if (shownPages != m_stripPages) {
        m_stripPages = shownPages;
        m_strip->setPages(m_pages);
    }
    m_progressLine->setVisible(m_ocrProgress.has_value());
    if (m_ocrProgress)
        m_progressLine->setText(m_ocrProgress->description());
    m_panelCard->setVisible(m_mode == IDScanMode::document && !m_text.isEmpty());
    if (m_pickerCard) {
        m_pickerCard->setTitle(m_mode == IDScanMode::photo ? QStringLiteral("health.photo.choose")
                : m_pages.isEmpty()                        ? QStringLiteral("相册选文档")
                                                           : QStringLiteral("追加相册文档"));
    }
    m_pdfButton->setVisible(documentSections && !m_pages.isEmpty());
    m_pdfButton->setTitle(AppLocalization::string(
        m_isProcessing ? QStringLiteral("正在生成 PDF...") : QStringLiteral("scan.create-pdf")));
    m_pdfButton->setLoading(m_isProcessing);
    m_exportPhotosButton->setVisible(m_mode == IDScanMode::photo && !m_pages.isEmpty() && !m_imageOutputPaths);
    if (m_imageOutputPaths)
        m_imagesCard->setPaths(*m_imageOutputPaths);
    m_imagesCard->setVisible(m_imageOutputPaths.has_value());
    refreshResultCard();
    refreshIDSection();
    m_waitHost->toolWaiting(isBusy());
}

void ScanAndOCRToolView::refreshResultCard()
{
    const QString path = m_resultPath.value_or(QString());
    const bool retries = m_resultPath && retriesResult(path);
    // Page images are offered for the PDF of the pages alone.
    const bool exportsImages = m_resultPath && m_mode != IDScanMode::idDocument && m_resultKind == ResultKind::pdf
        && !m_imageOutputPaths && !m_pages.isEmpty();
    const std::tuple<QString, bool, bool> key {path, retries, exportsImages};
    if (key != m_resultCardKey) {
        m_resultCardKey = key;
        auto *card = new ProcessingResultCard(m_resultPath ? QStringList {path} : QStringList(),
            QStringLiteral("scan.result-title"), std::nullopt,
            retries ? std::function<void()>([this] { retryResult(); }) : std::function<void()>(),
            exportsImages ? std::function<void()>([this] { exportPageImages(); }) : std::function<void()>());
        card->setObjectName(m_resultCard->objectName());
        // Later: the old card may be inside one of its own actions.
        m_resultCard->parentWidget()->layout()->replaceWidget(m_resultCard, card);
        m_resultCard->hide();
        m_resultCard->setObjectName(QString());
        m_resultCard->deleteLater();
        m_resultCard = card;
    }
    m_resultCard->setVisible(m_resultPath.has_value());
}

bool ScanAndOCRToolView::retriesResult(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension != QStringLiteral("xlsx") && extension != QStringLiteral("docx");
}

void ScanAndOCRToolView::retryResult()
{
    if (m_resultKind == ResultKind::idSheet)
        generateIDOutput();
    else if (m_resultKind == ResultKind::pdf)
        generatePDF();
    else
        exportText();
}

QList<QImage> ScanAndOCRToolView::pageImages() const
{
    QList<QImage> images;
    for (const ScannedDocumentPage &page : std::as_const(m_pages))
        images.append(page.processedImage);
    return images;
}

void ScanAndOCRToolView::generatePDF()
{
    const QList<QImage> images = pageImages();
    if (images.isEmpty() || m_isProcessing)
        return;
    m_imageOutputPaths.reset();
    m_isProcessing = true;
    refresh();
    BackgroundCall::run(
        this, [images] { return outcomeOf<QString>([&images] { return ScanPageOutput::makePDF(images); }); },
        [this](const Outcome<QString> &outcome) {
            if (outcome.second) {
                showError(*outcome.second);
            } else if (recordOutputs({outcome.first})) {
                m_resultPath = outcome.first;
                m_resultKind = ResultKind::pdf;
            }
            m_isProcessing = false;
            refresh();
        });
}

void ScanAndOCRToolView::exportPageImages()
{
    const QList<QImage> images = pageImages();
    if (m_imageOutputPaths || images.isEmpty() || m_isExportingImages)
        return;
    m_isExportingImages = true;
    refresh();
    BackgroundCall::run(
        this,
        [images] {
            return outcomeOf<QStringList>([&images] {
                return ScanPageOutput::writePageImages(images, FileExportService::live().directoryPath());
            });
        },
        [this](const Outcome<QStringList> &outcome) {
            if (outcome.second)
                showError(*outcome.second);
            else if (recordOutputs(outcome.first))
                m_imageOutputPaths = outcome.first;
            m_isExportingImages = false;
            refresh();
        });
}

void ScanAndOCRToolView::inspectPage(int index)
{
    if (index < 0 || index >= m_pages.size() || m_inspectingItem || m_croppingItem)
        return;
    m_inspectingItem = InspectingScanImageItem {QUuid::createUuid(), m_pages.at(index), {}, {}, index};
    auto *sheet = new ScanPageReviewDialog(*m_inspectingItem->page, index, this);
    m_inspectionSheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_inspectionSheet == sheet)
            m_inspectingItem.reset();
    });
    connect(sheet, &ScanPageReviewDialog::cropRequested, this, [this, item = *m_inspectingItem] { openCrop(item); });
    sheet->open();
}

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
    QTimer::singleShot(cropHandOverMilliseconds, this, [this, item] {
        if (m_cropEditor || !item.page)
            return;
        m_croppingItem = item;
        m_cropEditor = new QuadCropView(
            *item.page, std::nullopt, [this](const ScannedDocumentPage &page) { confirmCrop(page); }, {},
            [this] { closeCropEditor(); }, window());
        m_cropEditor->show();
        m_cropEditor->raise();
        m_cropEditor->setFocus();
    });
}

void ScanAndOCRToolView::confirmCrop(const ScannedDocumentPage &page)
{
    // The page is found by its id: it may have moved, or gone, while the editor was open.
    const auto found = std::find_if(
        m_pages.begin(), m_pages.end(), [&page](const auto &candidate) { return candidate.id == page.id; });
    if (found != m_pages.end()) {
        *found = page;
        m_resultPath.reset();
        m_imageOutputPaths.reset();
        recognizeChangedPages();
    }
    closeCropEditor();
    refresh();
}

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

void ScanAndOCRToolView::showError(const ProcessingError &error)
{
    m_error.show(error);
}

void ScanAndOCRToolView::clearError()
{
    m_error.clear();
}

#include "moc_ScanAndOCRToolView.cpp"
