#pragma once

#include <QImage>
#include <QList>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/scan/IDDocumentLayout.h"
#include "features/documents/scan/IDScanMode.h"
#include "features/documents/scan/OCRProgress.h"
#include "features/documents/scan/OCRService.h"
#include "features/documents/scan/ScanAndOCRToolRegistration.h"
#include "shared/scanner/ScannedDocumentPage.h"

class ProcessingHistoryStore;

// What the scan and OCR screen knows and does with its pages, without widgets: the pages, the
// recognition runs and their text, the PDF, text and page-image outputs and their history
// records. GUI thread only; decoding, recognition and output run on pools and hand back. A
// recognition run superseded by a later one ends without effect.
class ScanAndOCRState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(ScanAndOCRToolRegistration::documentID);
    static constexpr qint64 photoPixelBudget = 40'000'000;
    static constexpr double pagePixelDimension = 2400;
    // The key of the exported text file's name.
    static inline const QString textFileStem = QStringLiteral("OCR 识别文字");

    // What made the result, for retry.
    enum class ResultKind { text, pdf, idSheet };

    // `history` must outlive the state.
    ScanAndOCRState(
        IDScanMode mode, ProcessingHistoryStore &history, OCRService ocr = OCRService(), QObject *parent = nullptr);

    IDScanMode mode() const { return m_mode; }
    const QList<ScannedDocumentPage> &pages() const { return m_pages; }
    QList<QImage> pageImages() const;
    const QString &text() const { return m_text; }
    const std::optional<OCRProgress> &ocrProgress() const { return m_ocrProgress; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    ResultKind resultKind() const { return m_resultKind; }
    const std::optional<QStringList> &imageOutputPaths() const { return m_imageOutputPaths; }
    const std::optional<QUuid> &selectedIDPage() const { return m_selectedIDPage; }
    int pendingInputLoads() const { return m_pendingInputLoads; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const;

    // Pages from picked photos, within the pixel budget, decoded off the GUI thread.
    void loadPickedPhotos(const QStringList &paths);
    void movePage(int index, int delta);
    void rotatePage(int index);
    void deletePage(int index);
    // Pages delivered by the scan import sheet (ID-document mode).
    void handleScanPages(const QList<ScannedDocumentPage> &pages);
    // A cropped page replaces the page of its id, when that is still there.
    void replacePage(const ScannedDocumentPage &page);
    void setText(const QString &text);
    // Writes the text as "OCR 识别文字-<UUID>.txt" into the export folder and records it.
    void exportText();
    // One PDF of all pages, recorded and made the result; nothing while one runs.
    void generatePDF();
    // Every page as a JPEG in the export folder, recorded; nothing once exported or while running.
    void exportPageImages();

    // ID-document mode.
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
    QList<IDLayoutCard> idLayoutCards() const;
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
    // The screen's error: a failed recognition, output or record, or the scanner's own.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

signals:
    // Anything changed; the screen refreshes.
    void changed();
    // The text changed (the editor shows it).
    void textChanged(const QString &text);
    // Picked photos were handed over, whether or not one was kept.
    void photosPicked();

private:
    void setSelectedIDPage(const QUuid &id) { m_selectedIDPage = id; }
    void clearResult();
    void idLayoutChanged();
    // Records the new files under the tool; when that fails removes them and reports the error.
    bool recordOutputs(const QStringList &paths);
    void pagesChangedByStrip(bool removed);
    void keepIDSelection();
    // A new run after pages were moved, turned, removed or cropped, in document mode.
    void recognizeChangedPages();
    // Starts a run over all pages; a later run supersedes it.
    void recognize();
    void recognizePage(quint64 run, const QList<QImage> &images, int index, const QStringList &texts);

    IDScanMode m_mode;
    ProcessingHistoryStore &m_history;
    OCRService m_ocr;
    int m_pendingInputLoads = 0;
    QList<ScannedDocumentPage> m_pages;
    std::optional<QUuid> m_selectedIDPage;
    QString m_text;
    std::optional<QString> m_resultPath;
    ResultKind m_resultKind = ResultKind::text;
    std::optional<QStringList> m_imageOutputPaths;
    std::optional<OCRProgress> m_ocrProgress;
    bool m_isProcessing = false;
    bool m_isExportingImages = false;
    // The run whose text counts; older runs end without effect.
    quint64 m_latestRun = 0;

    IDScanOutput m_output = IDScanOutput::onePagePDF;
    QString m_watermark;
    IDWatermarkSettings m_idWatermarkSettings;
    QHash<QUuid, QPointF> m_idPositions;
    QHash<QUuid, double> m_idSizes;
    QHash<QUuid, IDLayoutDocumentKind> m_idKinds;
    QHash<QUuid, double> m_idCustomLongSides;
    std::optional<QPointF> m_idDragOrigin;
    ErrorChannel m_errors {this};
};
