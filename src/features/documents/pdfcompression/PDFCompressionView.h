#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/services/pdf/PDFCompressionLevel.h"
#include "core/services/pdf/PDFCompressionResult.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/DesktopActivityRegistry.h"

class MacFileImportInbox;
class MacFileImportInboxConsumer;
class MacResultQuickLookSheet;
class MacSecurityScopedAccess;
class PDFCompressionOptionsCard;
class PrimaryToolActionButton;
class ProcessingErrorView;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;
struct PDFCompressionOutcome;

// The PDF compression screen: one PDF in, read where it lies; a level chosen directly or by
// preset; the compression run off the GUI thread with page progress and a cancel; the output
// recorded in the processing history and shown with its sizes before and after.
class PDFCompressionView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = "pdf-compress";

    explicit PDFCompressionView(
        ProcessingHistoryStore &history, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    ~PDFCompressionView() override;

    // Makes `path` the input; an unreadable file shows unreadableFile and keeps the input.
    void importPDF(const QString &path);
    // Compresses the input at the chosen level; does nothing without an input or while running.
    void startCompression();
    // Asks a running compression to stop between pages.
    void cancelCompression();
    void setCompressionLevel(PDFCompressionLevel level);
    // The file picker, the import-from-history sheet and the compressed file's preview.
    void showImporter();
    void showRecentImport();
    void showPreview();

    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<qint64> &inputSize() const { return m_inputSize; }
    const std::optional<PDFCompressionResult> &result() const { return m_result; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    PDFCompressionLevel compressionLevel() const { return m_level; }
    bool isProcessing() const { return m_isProcessing; }
    int currentProcessingPage() const { return m_currentPage; }
    int totalProcessingPages() const { return m_totalPages; }

    PDFCompressionOptionsCard *optionsCard() const { return m_options; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    // Null while no result is shown.
    ProcessingResultCard *resultCard() const;
    ProcessingErrorView *errorView() const;
    QString pageProgressText() const;

Q_SIGNALS:
    void processingChanged(bool processing);
    // Pages done and page count of the running compression, as the engine reports them.
    void progressChanged(int pagesDone, int pageCount);
    void resultChanged();
    void errorChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildFileCard(QWidget *parent);
    QWidget *buildLossyNotice(QWidget *parent);
    QWidget *buildProgressCard(QWidget *parent);
    void rebuildResultSection();
    void levelChosen(PDFCompressionLevel level);
    void consumeHandoff();
    void importFirstPDF(const QStringList &paths);
    void setProgress(int pagesDone, int pageCount);
    void finishCompression(const PDFCompressionOutcome &outcome);
    void setResult(const std::optional<PDFCompressionResult> &result);
    void revealResult();
    void setError(const std::optional<ProcessingError> &error);
    void refresh();

    ProcessingHistoryStore &m_history;
    MacFileImportInboxConsumer *m_inboxConsumer = nullptr;

    std::optional<QString> m_inputPath;
    std::optional<qint64> m_inputSize;
    // Access to the input for as long as it is the input or a run reads it.
    std::shared_ptr<MacSecurityScopedAccess> m_inputAccess;
    std::optional<PDFCompressionResult> m_result;
    std::optional<ProcessingError> m_error;
    int m_errorGeneration = 0;
    PDFCompressionLevel m_level = PDFCompressionLevel::standard;
    bool m_isProcessing = false;
    int m_currentPage = 0;
    int m_totalPages = 0;
    CancellationToken m_cancellation;
    std::unique_ptr<DesktopActivityRegistry::Registration> m_activity;

    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PrimaryToolActionButton *m_importButton = nullptr;
    QWidget *m_inputSection = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_fileSize = nullptr;
    QWidget *m_singleFileNotice = nullptr;
    QLabel *m_singleFileText = nullptr;
    PDFCompressionOptionsCard *m_options = nullptr;
    QWidget *m_progressCard = nullptr;
    QLabel *m_pageProgress = nullptr;
    QProgressBar *m_progressBar = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<QWidget> m_resultSection;
    QPointer<ProcessingResultCard> m_resultCard;
    QPointer<ProcessingErrorView> m_errorView;
    QPointer<MacResultQuickLookSheet> m_preview;
};
