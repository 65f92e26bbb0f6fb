#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <set>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/portraitstudio/PortraitEditDocument.h"
#include "features/enhancement/portraitstudio/PortraitRecipe.h"
#include "platform/threading/CancellationToken.h"

// One photo of a portrait batch: the recipe made into a document for the photo's faces, and the
// photo analysed and exported. Callable from any thread.
namespace PortraitBatchProcessing {

// One face edit per set (at most five), each the recipe's face with that face's unavailable
// controls at 0; the recipe's global edit; the background protected.
PortraitEditDocument makeDocument(
    const PortraitRecipe &recipe, const std::vector<std::set<PortraitControl>> &unavailableControls);

// Analyses the photo at `path` (at most 2048 pixels), applies the recipe and writes the result
// into `exporter`'s folder; reports 0.05, 0.35 and 1. Throws CancellationError or ProcessingError
// (unreadableFile for a photo that does not decode, the analysis' error for one without a face).
QString performPortrait(const QString &path, const PortraitRecipe &recipe, const FileExportService &exporter,
    const CancellationToken &token, const std::function<void(double)> &progress);

// One photo as the portrait queue processes it: `recipe` in its saved form, the result exported
// into the processed-files folder. Throws as performPortrait does.
QString performSavedRecipe(const QString &path, const QJsonObject &recipe, const CancellationToken &token,
    const std::function<void(double)> &progress);

} // namespace PortraitBatchProcessing
