#include "features/documents/scan/ScanAndOCRToolView.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolArtwork.h"
#include "core/models/ToolCategory.h"
#include "core/services/FileExportService.h"
#include "core/services/ProcessingHistoryStore.h"
#include "features/documents/scan/ScanPageStrip.h"
#include "features/documents/scan/ScanRecognitionPanel.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ProcessingErrorView.h"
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
        const std::optional<QImage> image =
            SharedImageProcessingContext::downsampledImage(path, ScanAndOCRToolView::pagePixelDimension);
        if (!image || image->isNull())
            continue;
        total += count;
        pages.append(ScannedDocumentPage(*image));
    }
    return pages;
}

} // namespace

ScanAndOCRToolView::ScanAndOCRToolView(IDScanMode mode, ProcessingHistoryStore &history, QWidget *parent, OCRService ocr)
    : QWidget(parent)
    , m_mode(mode)
    , m_history(history)
    , m_ocr(std::move(ocr))
{
    setObjectName(QStringLiteral("scan-ocr"));
    setWindowTitle(screenTitle());
    ToolScreenCanvas::paint(this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 20, 28, 28);
    column->setSpacing(20);

    if (m_mode == IDScanMode::idDocument) {
        m_hero = new ToolScreenHero(screenTitle(), QStringLiteral("scan.id.mac.subtitle"),
            QStringLiteral("person.text.rectangle"), ToolCategory::documents,
            ToolArtwork { QStringLiteral("ToolArtScanID"), 1, 1, 0 }, content);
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
    column->addWidget(m_strip);

    m_progressLine = plainTextLabel(QString(), ComponentFont::subheadline(QFont::Medium), AppTheme::mutedInk(), content);
    m_progressLine->setObjectName(QStringLiteral("scan-ocr-progress"));
    column->addWidget(m_progressLine);

    m_panelCard = new ToolSurfaceCard(AppTheme::teal(), content);
    m_panelCard->setObjectName(QStringLiteral("scan-ocr-panel-card"));
    m_panel = new ScanRecognitionPanel(m_haptics, m_panelCard);
    m_panelCard->contentLayout()->addWidget(m_panel);
    connect(m_panel, &ScanRecognitionPanel::textEdited, this, &ScanAndOCRToolView::setText);
    connect(m_panel, &ScanRecognitionPanel::exportRequested, this, &ScanAndOCRToolView::exportText);
    column->addWidget(m_panelCard);

    m_resultCard = new ProcessingResultCard({}, QStringLiteral("scan.result-title"), std::nullopt, {}, {}, content);
    m_resultCard->setObjectName(QStringLiteral("scan-ocr-result"));
    column->addWidget(m_resultCard, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = new ToolWaitHost(scroll, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_waitHost);
    refresh();
}

ScanAndOCRToolView::~ScanAndOCRToolView() = default;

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
    const PhotoPickerDialog::Texts texts { AppLocalization::string(QStringLiteral("photo-picker.title")),
        AppLocalization::string(QStringLiteral("photo-picker.add")), AppLocalization::string(QStringLiteral("common.cancel")),
        AppLocalization::string(QStringLiteral("photo-picker.empty")) };
    PhotoPickerDialog *dialog = PhotoPickerDialog::open(PhotoLibrary::folder(), pickerLimit, texts, this);
    connect(dialog, &PhotoPickerDialog::picked, this, &ScanAndOCRToolView::loadPickedPhotos);
}

void ScanAndOCRToolView::loadPickedPhotos(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    ++m_pendingInputLoads;
    refresh();
    BackgroundCall::run(this, [paths] { return pagesOfPhotos(paths); }, [this](const QList<ScannedDocumentPage> &pages) {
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
    if (m_mode == IDScanMode::document && !m_text.isEmpty() && !m_pages.isEmpty())
        recognize();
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

void ScanAndOCRToolView::recognize()
{
    QList<QImage> images;
    for (const ScannedDocumentPage &page : std::as_const(m_pages))
        images.append(page.processedImage);
    if (images.isEmpty())
        return;
    // The progress is set when the run is scheduled, so the screen is busy from here on.
    const quint64 run = ++m_latestRun;
    m_ocrProgress = OCRProgress { 0, images.size() };
    refresh();
    recognizePage(run, images, 0, {});
}

void ScanAndOCRToolView::recognizePage(quint64 run, const QList<QImage> &images, int index, const QStringList &texts)
{
    m_ocrProgress = OCRProgress { index, images.size() };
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
        const QString name = textFileStem + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
        const QString path = QDir(exporter.directoryPath()).filePath(name);
        // Written under a temporary name and renamed into place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_text.toUtf8()) < 0 || !file.commit())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        try {
            m_history.record({ path }, toolID);
        } catch (...) {
            // Unrecorded, the file could not be reached from the history.
            QFile::remove(path);
            throw;
        }
        m_resultPath = path;
    } catch (...) {
        showError(ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    refresh();
}

void ScanAndOCRToolView::refresh()
{
    const bool documentSections = m_mode != IDScanMode::idDocument;
    m_strip->setVisible(!m_pages.isEmpty());
    m_strip->setPages(m_pages);
    m_progressLine->setVisible(m_ocrProgress.has_value());
    if (m_ocrProgress)
        m_progressLine->setText(m_ocrProgress->description());
    m_panelCard->setVisible(documentSections && !m_text.isEmpty());
    if (m_resultPath)
        m_resultCard->setPaths({ *m_resultPath });
    m_resultCard->setVisible(m_resultPath.has_value());
    m_waitHost->toolWaiting(isBusy());
}

void ScanAndOCRToolView::showError(const ProcessingError &error)
{
    m_error = error;
    m_errorView = ProcessingErrorView::replace(m_errorView, error, QStringLiteral("scan-ocr-error"), this,
        [this] { clearError(); });
}

void ScanAndOCRToolView::clearError()
{
    m_error.reset();
    ProcessingErrorView::remove(m_errorView);
}
