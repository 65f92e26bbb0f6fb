// The portrait studio engine on real files.
// Usage: portrait-export-demo PHOTO RECIPE.json FOLDER
//   RECIPE.json: {"face": <face edit>, "global": <face edit>, "protectBackground": true}, the face
//   edit applied to every face found. Prints the faces, then the exported file and the seconds
//   taken by the analysis and the export.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <exception>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitstudio/PortraitEditJSON.h"
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "platform/image/SharedImageProcessingContext.h"

// Takes one photo through analysis and export and times the two separately. The analysis works on
// a downsampled copy, while the export is given the original path together with that analysis and
// the edits. Wrong arguments return 2; an unreadable recipe or an exception from the engine
// returns 1.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: portrait-export-demo PHOTO RECIPE.json FOLDER\n");
        return 2;
    }
    // Done before the first image is decoded below.
    SharedImageProcessingContext::configureDecoding();
    const QString photoPath = QString::fromLocal8Bit(argv[1]);
    QFile recipeFile(QString::fromLocal8Bit(argv[2]));
    if (!recipeFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the recipe\n");
        return 1;
    }
    try {
        // Text that does not parse to a JSON object gives an empty one, so both edits are then
        // decoded from undefined values.
        const QJsonObject recipe = QJsonDocument::fromJson(recipeFile.readAll()).object();
        const PortraitFaceEdit face = PortraitEditJSON::decodeFaceEdit(recipe.value(QStringLiteral("face")));
        const PortraitFaceEdit global = PortraitEditJSON::decodeFaceEdit(recipe.value(QStringLiteral("global")));

        QElapsedTimer timer;
        // Started before the photo is loaded, so the analysis time printed at the end includes
        // decoding and downsampling.
        timer.start();
        const std::optional<QImage> photo
            = SharedImageProcessingContext::downsampledImage(photoPath, PortraitStudioEngine::referenceEdge);
        if (!photo)
            throw ProcessingError::unreadableFile(photoPath);
        const PortraitStudioAnalysis analysis = PortraitStudioEngine::analyze(*photo);
        // Taken before the faces are printed, to keep the output out of the measurement.
        // Nanoseconds become seconds, so 2500000000 gives 2.5.
        const double analysed = timer.nsecsElapsed() / 1e9;
        std::printf("reference %dx%d, %zu faces, subject mask %s\n", int(analysis.referenceSize.width()),
            int(analysis.referenceSize.height()), analysis.faces.size(), analysis.foreground ? "yes" : "no");
        for (const PortraitStudioFace &f : analysis.faces)
            std::printf("face %d: box %.3f %.3f %.3f %.3f, width %.1f px, shape confidence %.2f\n", f.id,
                f.normalizedBounds.x(), f.normalizedBounds.y(), f.normalizedBounds.width(), f.normalizedBounds.height(),
                f.geometry.width, f.geometry.shapeConfidence);

        // Sized by the number of faces found, and the loop below then puts the same edit in each
        // slot. With no faces the loop does nothing, and the global edit is still passed on.
        PortraitEditDocument document(int(analysis.faces.size()));
        for (PortraitFaceEdit &edit : document.faces)
            edit = face;
        document.global = global;
        // Counts as true when the key is absent or its value is not a boolean.
        document.protectBackground = recipe.value(QStringLiteral("protectBackground")).toBool(true);
        // Restarted so that the second figure covers the export alone.
        timer.restart();
        const QString output = PortraitStudioEngine::exportPortrait(
            photoPath, analysis, document, FileExportService(QString::fromLocal8Bit(argv[3])));
        std::printf(
            "exported %s\nanalysis %.2f s, export %.2f s\n", qPrintable(output), analysed, timer.nsecsElapsed() / 1e9);
    } catch (const ProcessingError &error) {
        // Handlers are tried in order, so this one stands ahead of the std::exception handler to
        // print errorDescription() rather than what().
        std::fprintf(stderr, "failed: %s\n", qPrintable(error.errorDescription()));
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
