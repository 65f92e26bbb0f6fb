#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/services/pdf/PDFCompressionLevel.h"
#include "core/services/pdf/PDFCompressionResult.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfcompression/PDFCompressionRegistration.h"
#include "platform/threading/CancellationToken.h"

class MacSecurityScopedAccess;
class ProcessingHistoryStore;
struct PDFCompressionRun;

// What the PDF compression screen knows and does, without widgets: the one PDF, read where it
// lies; the level; the compression run off the GUI thread with page progress and a cancel; the
// output recorded in the processing history with its sizes before and after. GUI thread only.
class PDFCompressionState final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto toolID = PDFCompressionRegistration::id;

    explicit PDFCompressionState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~PDFCompressionState() override;

    // Makes `path` the input; an unreadable file fails with unreadableFile and keeps the input.
    void importPDF(const QString &path);
    // One PDF at a time: the first is taken, and `takenOfSeveral` names it when others came too.
    void importFirstPDF(const QStringList &paths);
    // A new level drops the result.
    void setCompressionLevel(PDFCompressionLevel level);
    // Compresses the input at the level; does nothing without an input or while running.
    void startCompression();
    // Asks a running compression to stop between pages.
    void cancelCompression();
    // The screen is left for good: a running compression stops as `cancelCompression` stops it.
    void leave();

    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<qint64> &inputSize() const { return m_inputSize; }
    // The name of the input when it was the first of several files handed over at once.
    const std::optional<QString> &takenOfSeveral() const { return m_takenOfSeveral; }
    const std::optional<PDFCompressionResult> &result() const { return m_result; }
    PDFCompressionLevel compressionLevel() const { return m_level; }
    bool isProcessing() const { return m_isProcessing; }
    int currentProcessingPage() const { return m_currentPage; }
    int totalProcessingPages() const { return m_totalPages; }
    // The screen's error: a file not taken, a failed run or a result the history refused. A new
    // input clears it.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

Q_SIGNALS:
    // The input, the level, the run or its progress changed.
    void changed();
    void processingChanged(bool processing);
    // Pages done and page count of the running compression, as the engine reports them.
    void progressChanged(int pagesDone, int pageCount);
    void resultChanged();
    // A new result stands; the screen brings it into view.
    void resultReady();

private:
    void setProgress(int pagesDone, int pageCount);
    void finishCompression(const ProcessingOutcome<PDFCompressionRun> &outcome);
    void setResult(const std::optional<PDFCompressionResult> &result);

    ProcessingHistoryStore &m_history;
    std::optional<QString> m_inputPath;
    std::optional<qint64> m_inputSize;
    std::optional<QString> m_takenOfSeveral;
    // Access to the input for as long as it is the input or a run reads it.
    std::shared_ptr<MacSecurityScopedAccess> m_inputAccess;
    std::optional<PDFCompressionResult> m_result;
    PDFCompressionLevel m_level = PDFCompressionLevel::standard;
    bool m_isProcessing = false;
    int m_currentPage = 0;
    int m_totalPages = 0;
    CancellationToken m_cancellation;
    ErrorChannel m_errors {this};
};
