#pragma once

#include <QObject>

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
    // The outcome of the last finished run; replaced as a whole when a run ends.
    const ImageFormatConversionResult &result() const { return m_result; }

Q_SIGNALS:
    // After each handled input.
    void progressChanged(int done, int total);
    // An output was written and recorded.
    void outputRecorded(const QString &outputPath);
    // After the run's registry entry is removed.
    void finished();

private:
    void finish(ImageFormatConversionResult result);

    bool m_processing = false;
    CancellationToken m_cancellation;
    ImageFormatConversionResult m_result;
};
