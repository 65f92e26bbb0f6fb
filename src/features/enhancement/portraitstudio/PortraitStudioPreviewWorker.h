#pragma once

#include "features/enhancement/portraitstudio/PortraitStudioController.h"

// The studio's real pixel work: decoding and analysis on the global pool, previews and exports
// on one private thread so that they never overlap.
namespace PortraitStudioPreviewWorker {

PortraitStudioController::Engine engine();
PortraitStudioController::Runners runners();

// The unedited and edited pictures of the photo, its longer side at most `maxDimension` (the
// full-size bound when none). Throws ProcessingError or CancellationError.
PortraitStudioController::Previews render(const QString &path, const PortraitStudioAnalysis &analysis,
    const PortraitEditDocument &document, std::optional<int> maxDimension, const CancellationToken &token);

} // namespace PortraitStudioPreviewWorker
