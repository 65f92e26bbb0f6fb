#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <tuple>
#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/scan/DocumentScannerView.h"
#include "features/documents/scan/IDDocumentLayout.h"
#include "features/documents/scan/IDScanMode.h"
#include "features/documents/scan/OCRProgress.h"
#include "features/documents/scan/OCRService.h"
#include "features/documents/scan/ScanAndOCRState.h"
#include "features/documents/scan/ScanPageReviewDialog.h"
#include "shared/scanner/QuadCropView.h"
#include "shared/scanner/ScannedDocumentPage.h"
#include "platform/threading/Clock.h"
#include "platform/ui/HapticFeedback.h"
#include "shared/components/ToolScreenError.h"

class IDSheetPreview;
class IDWatermarkPreview;
class PhotoPickerCard;
class QComboBox;
class QLineEdit;
class QSlider;
class PrimaryToolActionButton;
class QPushButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class ScanPageStrip;
class ScanRecognitionPanel;
class ToolScreenHero;
class ToolSurfaceCard;
class ToolWaitHost;

// The scan and OCR screen. In document mode photos picked from the photo library become
// pages, their text is recognized page by page and shown in an editable panel, and the text
// is exported as a UTF-8 file recorded in the history. In ID-document mode cards imported from
// images or PDFs are laid out on an A4 sheet, watermarked and exported as a JPEG or a PDF.
// What it knows and does lives in its ScanAndOCRState; the screen builds widgets from it.
class ScanAndOCRToolView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pickerLimit = 30;
    static inline const QString toolID = ScanAndOCRState::toolID;
    // The pause between closing the inspection sheet and opening the crop editor.
    static constexpr int cropHandOverMilliseconds = 300;

    // The page under inspection or in the crop editor: a snapshot taken when its thumbnail was
    // tapped, with the position it had then.
    struct InspectingScanImageItem
    {
        QUuid id;
        std::optional<ScannedDocumentPage> page;
        QImage fallbackImage;
        QImage fallbackOriginalImage;
        int pageIndex = 0;
    };

    // `history` must outlive the screen.
    ScanAndOCRToolView(IDScanMode mode, ProcessingHistoryStore &history, QWidget *parent = nullptr,
        OCRService ocr = OCRService(), Clock &clock = Clock::system());
    ~ScanAndOCRToolView() override;

    ScanAndOCRState &state() const { return *m_state; }
    IDScanMode mode() const { return m_state->mode(); }
    QString screenTitle() const;
    const QList<ScannedDocumentPage> &scannedPages() const { return m_state->pages(); }
    const QString &text() const { return m_state->text(); }
    const std::optional<OCRProgress> &ocrProgress() const { return m_state->ocrProgress(); }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    const std::optional<QString> &resultPath() const { return m_state->resultPath(); }
    const std::optional<QStringList> &imageOutputPaths() const { return m_state->imageOutputPaths(); }
    const std::optional<InspectingScanImageItem> &inspectingItem() const { return m_inspectingItem; }
    const std::optional<InspectingScanImageItem> &croppingItem() const { return m_croppingItem; }
    ScanPageReviewDialog *inspectionSheet() const { return m_inspectionSheet; }
    QuadCropView *cropEditor() const { return m_cropEditor; }
    const std::optional<QUuid> &selectedIDPage() const { return m_state->selectedIDPage(); }
    int pendingInputLoads() const { return m_state->pendingInputLoads(); }
    bool isBusy() const { return m_state->isBusy(); }
    const HapticFeedback &haptics() const { return m_haptics; }
    ScanRecognitionPanel *recognitionPanel() const { return m_panel; }
    ToolScreenHero *header() const { return m_hero; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

    // The photo-library picker of the document sections.
    void openPhotoPicker();
    // Pages from picked photos, within the pixel budget, decoded off the GUI thread.
    void loadPickedPhotos(const QStringList &paths) { m_state->loadPickedPhotos(paths); }
    // The strip's actions.
    void movePage(int index, int delta) { m_state->movePage(index, delta); }
    void rotatePage(int index) { m_state->rotatePage(index); }
    void deletePage(int index) { m_state->deletePage(index); }
    // Pages delivered by the scan import sheet (ID-document mode).
    void handleScanPages(const QList<ScannedDocumentPage> &pages) { m_state->handleScanPages(pages); }
    // The text as the panel's editor changes it.
    void setText(const QString &text) { m_state->setText(text); }
    // Writes the text as "OCR 识别文字-<UUID>.txt" into the export folder and records it.
    void exportText() { m_state->exportText(); }
    // Opens the inspection sheet on the page at `index`.
    void inspectPage(int index);
    // Closes the sheet and opens the crop editor on the item's page a moment later.
    void openCrop(const InspectingScanImageItem &item);
    // One PDF of all pages, recorded and made the screen's result; nothing while one runs.
    void generatePDF() { m_state->generatePDF(); }
    // Every page as a JPEG in the export folder, recorded; nothing once exported or while running.
    void exportPageImages() { m_state->exportPageImages(); }

    // ID-document mode.
    DocumentScannerView *scannerSheet() const { return m_scannerSheet; }
    // Presents the import sheet; its pages are appended.
    void openScanner();
    IDScanOutput output() const { return m_state->output(); }
    void setOutput(IDScanOutput output) { m_state->setOutput(output); }
    const QString &watermark() const { return m_state->watermark(); }
    void setWatermark(const QString &watermark) { m_state->setWatermark(watermark); }
    const IDWatermarkSettings &idWatermarkSettings() const { return m_state->idWatermarkSettings(); }
    void setIDWatermarkSettings(const IDWatermarkSettings &settings) { m_state->setIDWatermarkSettings(settings); }
    void applyWatermarkPreset(double vertical) { m_state->applyWatermarkPreset(vertical); }
    void resetWatermarkSettings() { m_state->resetWatermarkSettings(); }
    QRectF idRect(int index) const { return m_state->idRect(index); }
    bool idLayoutExceedsPage() const { return m_state->idLayoutExceedsPage(); }
    bool idLayoutOverlaps() const { return m_state->idLayoutOverlaps(); }
    void dragIDCard(int index, QPointF translation) { m_state->dragIDCard(index, translation); }
    void endIDDrag() { m_state->endIDDrag(); }
    IDLayoutDocumentKind idKind(const QUuid &page) const { return m_state->idKind(page); }
    double idCustomLongSide(const QUuid &page) const { return m_state->idCustomLongSide(page); }
    double idScale(const QUuid &page) const { return m_state->idScale(page); }
    std::optional<QPointF> idPosition(const QUuid &page) const { return m_state->idPosition(page); }
    void setIDKind(IDLayoutDocumentKind kind) { m_state->setIDKind(kind); }
    void setIDCustomLongSide(double millimetres) { m_state->setIDCustomLongSide(millimetres); }
    void setIDScale(double scale) { m_state->setIDScale(scale); }
    void selectIDPage(int index) { m_state->selectIDPage(index); }
    void resetIDLayout() { m_state->resetIDLayout(); }
    void generateIDOutput() { m_state->generateIDOutput(); }

    // "<n>°" for the angle, "<n>%" of value × 100 otherwise, rounded halves away from zero.
    static QString watermarkReadOut(const QString &identifier, double value);
    // The scale as a whole percentage, truncated.
    static QString scaleLabel(double scale);

    // Whether the completion card offers retry for the result at `path`: not for xlsx or docx.
    static bool retriesResult(const QString &path);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showError(const ProcessingError &error);
    void closeInspection();
    void closeCropEditor();
    void confirmCrop(const ScannedDocumentPage &page);
    // Repeats what made the result.
    void retryResult();
    void refreshResultCard();
    void clearError();
    void buildIDSection(class QVBoxLayout *column, QWidget *content);
    void refreshIDSection();

    ScanAndOCRState *m_state;
    HapticFeedback m_haptics;
    Clock &m_clock;

    std::optional<InspectingScanImageItem> m_inspectingItem;
    std::optional<InspectingScanImageItem> m_croppingItem;
    ToolScreenError m_error {this, QStringLiteral("scan-ocr-error"), m_state->errors()};

    // The pages the strip shows, by id and image.
    QList<std::pair<QUuid, qint64>> m_stripPages;

    QPointer<DocumentScannerView> m_scannerSheet;

    ToolScreenHero *m_hero = nullptr;
    PrimaryToolActionButton *m_idImportButton = nullptr;
    QWidget *m_idPanels = nullptr;
    IDSheetPreview *m_sheetPreview = nullptr;
    QLabel *m_idWarning = nullptr;
    QWidget *m_idCardControls = nullptr;
    QComboBox *m_idKindPicker = nullptr;
    QWidget *m_idCustomRow = nullptr;
    QLineEdit *m_idCustomField = nullptr;
    QLabel *m_idSizeLine = nullptr;
    QList<QPushButton *> m_idScalePresets;
    QLabel *m_idScaleLabel = nullptr;
    QSlider *m_idScaleSlider = nullptr;
    QLabel *m_idSelectPrompt = nullptr;
    QComboBox *m_outputPicker = nullptr;
    QLineEdit *m_watermarkField = nullptr;
    QWidget *m_watermarkSection = nullptr;
    IDWatermarkPreview *m_watermarkPreview = nullptr;
    QList<std::pair<QSlider *, QLabel *>> m_watermarkSliders;
    PrimaryToolActionButton *m_idExportButton = nullptr;
    PhotoPickerCard *m_pickerCard = nullptr;
    ScanPageStrip *m_strip = nullptr;
    QLabel *m_progressLine = nullptr;
    ToolSurfaceCard *m_panelCard = nullptr;
    ScanRecognitionPanel *m_panel = nullptr;
    PrimaryToolActionButton *m_pdfButton = nullptr;
    QPushButton *m_exportPhotosButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    // The result card is rebuilt when its file or its actions change.
    std::tuple<QString, bool, bool> m_resultCardKey;
    ProcessingResultCard *m_imagesCard = nullptr;
    QPointer<ScanPageReviewDialog> m_inspectionSheet;
    QPointer<QuadCropView> m_cropEditor;
    ToolWaitHost *m_waitHost = nullptr;
};
