#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/services/pdf/PDFToImagesOutputDPI.h"
#include "core/services/pdf/PDFToImagesOutputFormat.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/ToolScreenError.h"

class LineLimitedLabel;
class MacFileImportInbox;
class MacFileImportInboxConsumer;
class PDFToImagesOptionsCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class ToolSurfaceCard;
class ToolWaitHost;

// The PDF-to-images screen: one PDF in (picked, from the history, handed over or from the
// import inbox), JPG or PNG at 150 or 300 dpi, rendered off the GUI thread with progress and a
// cancel button. The one result (an image, or a ZIP of all pages) is recorded in the history
// and shown in the result card. The PDF is read where it lies.
class PDFToImagesView final : public QWidget
{
    Q_OBJECT

public:
    static QString toolID();

    explicit PDFToImagesView(
        ProcessingHistoryStore &history, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    ~PDFToImagesView() override;

    // Takes `path` as the input once it opens as a PDF with pages (checked off the GUI
    // thread); otherwise shows the invalid-PDF error and keeps the earlier input.
    void importPDF(const QString &path);
    // Starts a run of the current input; does nothing without one or while a run is going.
    void start();
    // Stops the running render before its next page; nothing is written or shown.
    void cancelRun();
    // Drops the input and the result.
    void clear();

    PDFToImagesOutputFormat format() const { return m_format; }
    void setFormat(PDFToImagesOutputFormat format);
    PDFToImagesOutputDPI dpi() const { return m_dpi; }
    void setDPI(PDFToImagesOutputDPI dpi);

    const std::optional<QString> &selectedPath() const { return m_path; }
    int pageCount() const { return m_pageCount; }
    bool isImporting() const { return m_importGeneration != m_appliedImportGeneration; }
    bool isProcessing() const { return m_isProcessing; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    void clearError();
    ToolWaitHost *waitHost() const { return m_waitHost; }

    // The width the screen asks for where the window centres it.
    QSize sizeHint() const override { return {820, 900}; }

Q_SIGNALS:
    void importFinished();
    // The finished fraction of the running render, after each page.
    void progressChanged(double fraction);
    void runFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void pickPDF();
    void openRecentImport();
    void finishImport(quint64 generation, const QString &path, int pageCount);
    void showProgress(int pagesDone, int pageCount);
    void finishRun(const ProcessingOutcome<QString> &outcome);
    void setProcessing(bool processing);
    void setError(const ProcessingError &error);
    void refresh();

    ProcessingHistoryStore &m_history;
    std::optional<QString> m_path;
    int m_pageCount = 0;
    PDFToImagesOutputFormat m_format = PDFToImagesOutputFormat::jpg;
    PDFToImagesOutputDPI m_dpi = PDFToImagesOutputDPI::standard;
    bool m_isProcessing = false;
    std::optional<QString> m_resultPath;
    ToolScreenError m_error {this, QStringLiteral("pdf-to-images-error")};
    quint64 m_importGeneration = 0;
    quint64 m_appliedImportGeneration = 0;
    std::optional<CancellationToken> m_cancellation;
    std::unique_ptr<DesktopActivityRegistry::Registration> m_activity;
    double m_progress = 0;

    MacFileImportInboxConsumer *m_inbox = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    ToolSurfaceCard *m_fileCard = nullptr;
    LineLimitedLabel *m_fileName = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    PDFToImagesOptionsCard *m_options = nullptr;
    PrimaryToolActionButton *m_startButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
};
