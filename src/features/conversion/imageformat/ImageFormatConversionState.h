#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imageformat/ImageFormatConversionEntry.h"
#include "core/services/image/ImageOutputFormat.h"

class ImageFormatConversionRunner;
class ProcessingHistoryStore;

// What the format conversion screen knows and does, without widgets: the staged images (the
// import sessions that keep them on disk), the output format, the runs, their results and the
// error to report. A run goes through an ImageFormatConversionRunner of its own that outlives
// the state: it records every output and holds the sessions it reads from until it ends; its
// results land only while the state exists. GUI thread only.
class ImageFormatConversionState final : public QObject
{
    Q_OBJECT

public:
    explicit ImageFormatConversionState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~ImageFormatConversionState() override;

    // The import card's hand-over: appended after the loaded images, or replacing them. The
    // results empty.
    void importSession(std::shared_ptr<DesktopImageImportSession> session, bool append);
    // The import card stages files.
    void setLoading(bool loading);
    // A change empties the results.
    void setFormat(ImageOutputFormat format);
    // Starts a run over the loaded images in the chosen format; nothing without images or
    // while a run goes.
    void convert();
    // The alert was closed: the error is forgotten.
    void dismissError();

    const QStringList &inputURLs() const { return m_inputURLs; }
    const std::vector<std::shared_ptr<DesktopImageImportSession>> &desktopImports() const { return m_desktopImports; }
    // Bytes staged by the sessions held.
    qint64 existingBytes() const;
    ImageOutputFormat format() const { return m_format; }
    const QList<ImageFormatConversionEntry> &results() const { return m_results; }
    bool isProcessing() const { return m_isProcessing; }
    bool isLoading() const { return m_isLoading; }
    bool isBusy() const { return m_isProcessing || m_isLoading; }
    // The last run's failure to report (a history save that failed, ...), until dismissed; a
    // later one is not reported while it stands.
    const std::optional<ProcessingError> &error() const { return m_error; }

Q_SIGNALS:
    void inputsChanged();
    void formatChanged();
    void resultsChanged();
    // A run or the staging began or ended.
    void busyChanged();
    void errorChanged();
    // A run ended and its results are in (after the signals above).
    void runFinished();

private:
    void applyRun(const ImageFormatConversionRunner &runner);
    void setResults(QList<ImageFormatConversionEntry> results);
    void setError(const ProcessingError &error);

    ProcessingHistoryStore &m_history;
    std::vector<std::shared_ptr<DesktopImageImportSession>> m_desktopImports;
    bool m_isProcessing = false;
    bool m_isLoading = false;
    QStringList m_inputURLs;
    ImageOutputFormat m_format = ImageOutputFormat::jpeg;
    QList<ImageFormatConversionEntry> m_results;
    std::optional<ProcessingError> m_error;
};
