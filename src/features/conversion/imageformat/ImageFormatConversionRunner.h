#pragma once

#include "core/services/processing/ImageBatchRunner.h"
#include "features/conversion/imageformat/ImageFormatConversionParameters.h"
#include "features/conversion/imageformat/ImageFormatConversionResult.h"

class ProcessingHistoryStore;

// Runs format conversion for a screen; each output is recorded in the history on the GUI thread
// as soon as it is written (`outputRecorded`).
class ImageFormatConversionRunner final : public ImageBatchRunnerFor<ImageFormatConversionResult>
{
public:
    explicit ImageFormatConversionRunner(QObject *parent = nullptr);

    // Starts a run over a copy of `parameters` and returns true; does nothing and returns
    // false when there are no inputs or a run is going. The work begins on a later turn of
    // the event loop, so a cancel right after this call stops the run before its first
    // input. `store` (may be null: nothing is recorded) must live on the GUI thread.
    bool start(const ImageFormatConversionParameters &parameters, ProcessingHistoryStore *store);
};
