#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/services/pdf/PDFToImagesOutputDPI.h"
#include "core/services/pdf/PDFToImagesOutputFormat.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// What the PDF-to-images screen knows and does, without widgets: the one PDF (checked off the
// GUI thread; a later import wins), the format and resolution, the render run with its page
// progress and cancellation, and its one result recorded in the history. GUI thread only.
class PDFToImagesState final : public QObject
{
    Q_OBJECT

public:
    static QString toolID();

    explicit PDFToImagesState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~PDFToImagesState() override;

    // Takes `path` as the input once it opens as a PDF with pages; otherwise fails with
    // invalidPDF (or a password error) and keeps the earlier input.
    void importPDF(const QString &path);
    // Starts a run of the current input; does nothing without one or while a run is going.
    void start();
    // Stops the running render before its next page; nothing is written or recorded.
    void cancelRun();
    // The screen is left for good: a render stops as `cancelRun` stops it.
    void leave();
    // Drops the input and the result.
    void clear();

    void setFormat(PDFToImagesOutputFormat format);
    void setDPI(PDFToImagesOutputDPI dpi);

    PDFToImagesOutputFormat format() const { return m_format; }
    PDFToImagesOutputDPI dpi() const { return m_dpi; }
    const std::optional<QString> &selectedPath() const { return m_path; }
    int pageCount() const { return m_pageCount; }
    bool isImporting() const { return m_importGeneration != m_appliedImportGeneration; }
    bool isProcessing() const { return m_isProcessing; }
    // The finished fraction of the running render.
    double progress() const { return m_progress; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    // The screen's error: an import not taken, a failed run, or after a run that left pages out
    // or was refused by the history the message naming them, while the result stays.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

Q_SIGNALS:
    // Anything shown changed.
    void changed();
    void importFinished();
    // The finished fraction of the running render, after each page.
    void progressChanged(double fraction);
    void runFinished();

private:
    // A run's result and the messages of the pages it left out.
    struct Run
    {
        QString path;
        QList<ProcessingError> refusals;
    };

    void finishImport(quint64 generation, const QString &path, int pageCount);
    void showProgress(int pagesDone, int pageCount);
    void finishRun(const ProcessingOutcome<Run> &outcome);

    ProcessingHistoryStore &m_history;
    std::optional<QString> m_path;
    int m_pageCount = 0;
    PDFToImagesOutputFormat m_format = PDFToImagesOutputFormat::jpg;
    PDFToImagesOutputDPI m_dpi = PDFToImagesOutputDPI::standard;
    bool m_isProcessing = false;
    double m_progress = 0;
    std::optional<QString> m_resultPath;
    quint64 m_importGeneration = 0;
    quint64 m_appliedImportGeneration = 0;
    std::optional<CancellationToken> m_cancellation;
    ErrorChannel m_errors {this};
};
