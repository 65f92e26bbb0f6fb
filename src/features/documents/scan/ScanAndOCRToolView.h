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

#include "core/services/ProcessingError.h"
#include "features/documents/scan/DocumentScannerView.h"
#include "features/documents/scan/IDDocumentLayout.h"
#include "features/documents/scan/IDScanMode.h"
#include "features/documents/scan/OCRProgress.h"
#include "features/documents/scan/OCRService.h"
#include "features/documents/scan/ScanPageReviewDialog.h"
#include "features/documents/scanner/QuadCropView.h"
#include "features/documents/scanner/ScannedDocumentPage.h"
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
// All state lives on the GUI thread; decoding and recognition run on pools and hand back.
class ScanAndOCRToolView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 photoPixelBudget = 40'000'000;
    static constexpr int pickerLimit = 30;
    static constexpr double pagePixelDimension = 2400;
    static inline const QString toolID = QStringLiteral("scan-ocr");
    // The key of the exported text file's name.
    static inline const QString textFileStem = QStringLiteral("OCR 识别文字");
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
    ScanAndOCRToolView(
        IDScanMode mode, ProcessingHistoryStore &history, QWidget *parent = nullptr, OCRService ocr = OCRService());
    ~ScanAndOCRToolView() override;

    IDScanMode mode() const { return m_mode; }
    QString screenTitle() const;
    const QList<ScannedDocumentPage> &scannedPages() const { return m_pages; }
    const QString &text() const { return m_text; }
    const std::optional<OCRProgress> &ocrProgress() const { return m_ocrProgress; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<QStringList> &imageOutputPaths() const { return m_imageOutputPaths; }
    const std::optional<InspectingScanImageItem> &inspectingItem() const { return m_inspectingItem; }
    const std::optional<InspectingScanImageItem> &croppingItem() const { return m_croppingItem; }
    ScanPageReviewDialog *inspectionSheet() const { return m_inspectionSheet; }
    QuadCropView *cropEditor() const { return m_cropEditor; }
    const std::optional<QUuid> &selectedIDPage() const { return m_selectedIDPage; }
    int pendingInputLoads() const { return m_pendingInputLoads; }
    bool isBusy() const;
    const HapticFeedback &haptics() const { return m_haptics; }
    ScanRecognitionPanel *recognitionPanel() const { return m_panel; }
    ToolScreenHero *header() const { return m_hero; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

    // The photo-library picker of the document sections.
    void openPhotoPicker();
    // Pages from picked photos, within the pixel budget, decoded off the GUI thread.
    void loadPickedPhotos(const QStringList &paths);
    // The strip's actions.
    void movePage(int index, int delta);
    void rotatePage(int index);
    void deletePage(int index);
    // Pages delivered by the scan import sheet (ID-document mode).
    void handleScanPages(const QList<ScannedDocumentPage> &pages);
    // The text as the panel's editor changes it.
    void setText(const QString &text);
    // Writes the text as "OCR 识别文字-<UUID>.txt" into the export folder and records it.
    void exportText();
    // Opens the inspection sheet on the page at `index`.
    void inspectPage(int index);
    // Closes the sheet and opens the crop editor on the item's page a moment later.
    void openCrop(const InspectingScanImageItem &item);
    // One PDF of all pages, recorded and made the screen's result; nothing while one runs.
    void generatePDF();
    // Every page as a JPEG in the export folder, recorded; nothing once exported or while running.
    void exportPageImages();

    // ID-document mode.
    DocumentScannerView *scannerSheet() const { return m_scannerSheet; }
    // Presents the import sheet; its pages are appended.
    void openScanner();
    IDScanOutput output() const { return m_output; }
    void setOutput(IDScanOutput output);
    const QString &watermark() const { return m_watermark; }
    void setWatermark(const QString &watermark);
    const IDWatermarkSettings &idWatermarkSettings() const { return m_idWatermarkSettings; }
    void setIDWatermarkSettings(const IDWatermarkSettings &settings);
    // Puts the text at the horizontal middle and the given height.
    void applyWatermarkPreset(double vertical);
    void resetWatermarkSettings();
    // The card of page `index` on the sheet; preview and export both use it.
    QRectF idRect(int index) const;
    bool idLayoutExceedsPage() const;
    bool idLayoutOverlaps() const;
    // A drag of card `index` by `translation` (sheet fractions) since it began.
    void dragIDCard(int index, QPointF translation);
    void endIDDrag();
    IDLayoutDocumentKind idKind(const QUuid &page) const;
    double idCustomLongSide(const QUuid &page) const;
    double idScale(const QUuid &page) const;
    std::optional<QPointF> idPosition(const QUuid &page) const;
    // The selected card's settings.
    void setIDKind(IDLayoutDocumentKind kind);
    void setIDCustomLongSide(double millimetres);
    void setIDScale(double scale);
    void selectIDPage(int index);
    void resetIDLayout();
    // Lays out the cards and writes the sheet, recorded; nothing while running or too large.
    void generateIDOutput();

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
    // Starts a run over all pages; a later run supersedes it.
    void recognize();
    // A new run after pages were moved, turned, removed or cropped, in document mode.
    void recognizeChangedPages();
    void recognizePage(quint64 run, const QList<QImage> &images, int index, const QStringList &texts);
    // After the strip changed the pages.
    void pagesChangedByStrip(bool removed);
    void keepIDSelection();
    void refresh();
    void showError(const ProcessingError &error);
    void closeInspection();
    void closeCropEditor();
    void confirmCrop(const ScannedDocumentPage &page);
    // Repeats what made the result.
    void retryResult();
    void refreshResultCard();
    // Records the new files under the tool; when that fails removes them and shows the error.
    bool recordOutputs(const QStringList &paths);
    QList<QImage> pageImages() const;
    void clearError();
    void buildIDSection(class QVBoxLayout *column, QWidget *content);
    void refreshIDSection();
    QList<IDLayoutCard> idLayoutCards() const;
    void idLayoutChanged();

    IDScanMode m_mode;
    ProcessingHistoryStore &m_history;
    OCRService m_ocr;
    HapticFeedback m_haptics;

    int m_pendingInputLoads = 0;
    QList<ScannedDocumentPage> m_pages;
    std::optional<QUuid> m_selectedIDPage;
    QString m_text;
    std::optional<QString> m_resultPath;
    // What made `m_resultPath`, for retry.
    enum class ResultKind { text, pdf, idSheet };
    ResultKind m_resultKind = ResultKind::text;
    std::optional<InspectingScanImageItem> m_inspectingItem;
    std::optional<InspectingScanImageItem> m_croppingItem;
    std::optional<QStringList> m_imageOutputPaths;
    ToolScreenError m_error {this, QStringLiteral("scan-ocr-error")};
    std::optional<OCRProgress> m_ocrProgress;
    bool m_isProcessing = false;
    bool m_isExportingImages = false;
    // The run whose text counts; older runs end without effect.
    quint64 m_latestRun = 0;

    // The pages the strip shows, by id and image.
    QList<std::pair<QUuid, qint64>> m_stripPages;

    IDScanOutput m_output = IDScanOutput::onePagePDF;
    QString m_watermark;
    IDWatermarkSettings m_idWatermarkSettings;
    QHash<QUuid, QPointF> m_idPositions;
    QHash<QUuid, double> m_idSizes;
    QHash<QUuid, IDLayoutDocumentKind> m_idKinds;
    QHash<QUuid, double> m_idCustomLongSides;
    std::optional<QPointF> m_idDragOrigin;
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
