#pragma once

#include <QObject>

#include <optional>
#include <variant>

#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/imageformat/ImageFormatConversionParameters.h"
#include "features/conversion/imageformat/ImageFormatConversionResult.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// Runs format conversion for a screen: the inputs on the thread pool, one after another;
// each output recorded in the history on the GUI thread as soon as it is written; the run
// listed in DesktopActivityRegistry while it goes, so quitting can cancel it. GUI thread only.
//
// A run started here always finishes, records its outputs and leaves the registry, even
// when this object is destroyed first; `finished` is then simply not emitted.
class ImageFormatConversionRunner final : public QObject
{
    Q_OBJECT

public:
    explicit ImageFormatConversionRunner(QObject *parent = nullptr);

    // Starts a run over a copy of `parameters` and returns true; does nothing and returns
    // false when there are no inputs or a run is going. The work begins on a later turn of
    // the event loop, so a cancel right after this call stops the run before its first
    // input. `store` (may be null: nothing is recorded) must live on the GUI thread.
    bool start(const ImageFormatConversionParameters &parameters, ProcessingHistoryStore *store);

    // Stops the run before its next input.
    void cancel();

    bool isProcessing() const { return m_processing; }
    // What the last finished run made, also when it failed or was cancelled; replaced as a
    // whole when a run ends.
    const ImageFormatConversionResult &result() const { return m_result; }
    // The error the last finished run's worker call ended with, or none.
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool wasCancelled() const { return m_cancelled; }

Q_SIGNALS:
    // After each handled input.
    void progressChanged(int done, int total);
    // An output was written and handed to the history.
    void outputRecorded(const QString &outputPath);
    // After the run's registry entry is removed.
    void finished();

private:
    void finish(ImageFormatConversionResult result, const ProcessingOutcome<std::monostate> &outcome);

    bool m_processing = false;
    CancellationToken m_cancellation;
    ImageFormatConversionResult m_result;
    std::optional<ProcessingError> m_error;
    bool m_cancelled = false;
};
