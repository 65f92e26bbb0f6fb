/*
 * Runs one photo of a batch through reading, analysis, document building and export, in that
 * order. The analysis finds the faces and the controls each cannot use, which turns the recipe
 * into a document for this photo. Cancellation and failures leave as exceptions, so a returned
 * path means the export finished.
 */
#include "features/enhancement/portraitstudio/PortraitBatchProcessing.h"

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace PortraitBatchProcessing {

PortraitEditDocument makeDocument(
    const PortraitRecipe &recipe, const std::vector<std::set<PortraitControl>> &unavailableControls)
{
    PortraitEditDocument document(int(unavailableControls.size()));
    // Bounded by the document's faces, not by the sets, because the document may hold fewer faces
    // than it was asked for.
    for (qsizetype i = 0; i < document.faces.size(); ++i) {
        // A fresh copy for each face, so a control zeroed for one face keeps the recipe's value on
        // the next.
        PortraitFaceEdit edit = recipe.face;
        for (const PortraitControl control : unavailableControls[std::size_t(i)])
            edit.set(0, control, PortraitSide::both);
        document.faces[i] = edit;
    }
    document.global = recipe.global;
    return document;
}

QString performPortrait(const QString &path, const PortraitRecipe &recipe, const FileExportService &exporter,
    const CancellationToken &token, const std::function<void(double)> &progress)
{
    // Calling an empty std::function throws, so progress is optional only through this wrapper.
    const auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    token.throwIfCancelled();
    report(0.05);
    // The photo's pictures and analysis are freed before the next photo.
    const PortraitStudioAnalysis analysis = [&path] {
        const std::optional<QImage> photo
            = SharedImageProcessingContext::downsampledImage(path, PortraitStudioEngine::referenceEdge);
        // Both a missing and a null image count as unreadable, so neither reaches the analysis.
        if (!photo || photo->isNull())
            throw ProcessingError::unreadableFile(path);
        return PortraitStudioEngine::analyze(*photo);
    }();
    // The analysis is not given the token, so a cancellation during it is noticed here, before the
    // export starts.
    token.throwIfCancelled();
    std::vector<std::set<PortraitControl>> unavailable;
    // Keeps the order of the analysed faces: set i must belong to face i, as makeDocument matches
    // them by index.
    for (const PortraitStudioFace &face : analysis.faces)
        unavailable.push_back(face.unavailableControls);
    const PortraitEditDocument document = makeDocument(recipe, unavailable);
    report(0.35);
    // The export gets the photo's path, not the reduced picture used for the analysis, and takes
    // the token along.
    const QString output = PortraitStudioEngine::exportPortrait(path, analysis, document, exporter, token);
    report(1.0);
    return output;
}

QString performSavedRecipe(const QString &path, const QJsonObject &recipe, const CancellationToken &token,
    const std::function<void(double)> &progress)
{
    // The recipe is decoded before performPortrait makes its first cancellation check.
    return performPortrait(path, PortraitRecipeStore::decode(recipe), FileExportService::live(), token, progress);
}

} // namespace PortraitBatchProcessing
