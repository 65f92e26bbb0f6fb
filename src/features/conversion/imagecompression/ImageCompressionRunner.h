#pragma once

#include "core/services/processing/ImageBatchRunner.h"
#include "features/conversion/imagecompression/ImageCompressionParameters.h"
#include "features/conversion/imagecompression/ImageCompressionResult.h"

class ProcessingHistoryStore;

// Runs image compression for a screen; the outputs are recorded in the history on the GUI thread
// when the work ends.
class ImageCompressionRunner final : public ImageBatchRunnerFor<ImageCompressionResult>
{
public:
    explicit ImageCompressionRunner(QObject *parent = nullptr);

    // Starts a run over a copy of `parameters` and returns true; does nothing and returns
    // false when there are no inputs, a run is going, or `targetSize` mode has no target.
    // The work begins on a later turn of the event loop, so a cancel right after this
    // call stops the run before its first image. `store` (may be null: nothing is
    // recorded) must live on the GUI thread.
    bool start(const ImageCompressionParameters &parameters, ProcessingHistoryStore *store);
};
