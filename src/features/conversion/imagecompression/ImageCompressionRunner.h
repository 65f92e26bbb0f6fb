#pragma once

#include <QObject>

#include <optional>
#include <variant>

#include "features/conversion/imagecompression/ImageCompressionParameters.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/imagecompression/ImageCompressionResult.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// Runs image compression for a screen: the images on the thread pool, one after another;
// the outputs recorded in the history on the GUI thread when the work ends; the run listed
// in DesktopActivityRegistry while it goes, so quitting can cancel it. GUI thread only.
//
// A run started here always finishes, records its outputs and leaves the registry, even
// when this object is destroyed first; `finished` is then simply not emitted.
class ImageCompressionRunner final : public QObject
{
    Q_OBJECT

public:
    explicit ImageCompressionRunner(QObject *parent = nullptr);

    // Starts a run over a copy of `parameters` and returns true; does nothing and returns
    // false when there are no inputs, a run is going, or `targetSize` mode has no target.
    // The work begins on a later turn of the event loop, so a cancel right after this
    // call stops the run before its first image. `store` (may be null: nothing is
    // recorded) must live on the GUI thread.
    bool start(const ImageCompressionParameters &parameters, ProcessingHistoryStore *store);

    // Stops the run before its next image.
    void cancel();

    bool isProcessing() const { return m_processing; }
    // What the last finished run made, also when it failed or was cancelled.
    const ImageCompressionResult &result() const { return m_result; }
    // The error the last finished run's worker call ended with, or none.
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool wasCancelled() const { return m_cancelled; }

Q_SIGNALS:
    // After each written image.
    void progressChanged(int done, int total);
    // After the run's outputs are recorded and its registry entry removed.
    void finished();

private:
    void finish(ImageCompressionResult result, const ProcessingOutcome<std::monostate> &outcome);

    bool m_processing = false;
    CancellationToken m_cancellation;
    ImageCompressionResult m_result;
    std::optional<ProcessingError> m_error;
    bool m_cancelled = false;
};
