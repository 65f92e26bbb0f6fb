/*
 * Takes a portrait recipe through batch processing, from a photo file to an exported one, and
 * checks the document built for the faces, the failures and the progress reports. The tests that
 * need files write them into a temporary folder and export to a folder below it, which is removed
 * when the test ends. They start from the same recipe, and the export test switches one control
 * off first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitstudio/PortraitBatchProcessing.h"
#include "support/SyntheticFace.h"

namespace {

using C = PortraitControl;
namespace Batch = PortraitBatchProcessing;

PortraitRecipe skinAndShape()
{
    PortraitRecipe recipe;
    recipe.name = QStringLiteral("Soft");
    recipe.face.set(0.6f, C::smooth, PortraitSide::both);
    recipe.face.set(0.4f, C::faceWidth, PortraitSide::both);
    recipe.face.set(0.5f, C::teethWhiten, PortraitSide::both);
    recipe.global.set(0.3f, C::atmosphere, PortraitSide::both);
    return recipe;
}

// Returns the error text, or "no error" when the call succeeds, so callers can compare plain
// strings. An exception of another type is not caught here and fails the test.
std::string portraitBatchProcessingFailureOf(const QString &path, const FileExportService &exporter)
{
    try {
        Batch::performPortrait(path, skinAndShape(), exporter, {}, {});
    } catch (const ProcessingError &error) {
        return error.errorDescription().toStdString();
    }
    return "no error";
}

} // namespace

TEST(PortraitBatchProcessing, DocumentsHoldFiveFacesWithTheirUnavailableControlsOff)
{
    // Seven faces are passed in but five are kept, so the sets at index 5 and 6 have no face to
    // act on.
    std::vector<std::set<C>> faces(7);
    faces[1] = {C::faceWidth};
    faces[4] = {C::teethWhiten, C::smooth};
    const PortraitRecipe recipe = skinAndShape();
    const PortraitEditDocument document = Batch::makeDocument(recipe, faces);
    ASSERT_EQ(document.faces.size(), 5);
    EXPECT_TRUE(document.protectBackground);
    EXPECT_EQ(document.global, recipe.global);
    for (int i = 0; i < 5; ++i)
        for (const C control : {C::smooth, C::faceWidth, C::teethWhiten}) {
            // Face 1 expects face width 0 but keeps smooth 0.6, while face 4 expects 0 for smooth
            // and teeth and keeps face width 0.4.
            const float expected
                = faces[std::size_t(i)].count(control) ? 0 : recipe.face.rawValue(control, PortraitSide::both);
            EXPECT_EQ(document.faces[i].rawValue(control, PortraitSide::both), expected) << i;
        }
}

TEST(PortraitBatchProcessing, UndecodableAndFacelessPhotosFailWithTheirTexts)
{
    QTemporaryDir dir;
    const FileExportService exporter(dir.filePath(QStringLiteral("out")));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a photo");
    // Closing flushes the text to disk before the processing opens the file by its path.
    file.close();
    EXPECT_EQ(portraitBatchProcessingFailureOf(broken, exporter),
        ProcessingError::unreadableFile(broken).errorDescription().toStdString());

    const QString landscape = dir.filePath(QStringLiteral("landscape.jpg"));
    ASSERT_TRUE(SyntheticFace::landscape(640, 400).save(landscape));
    EXPECT_NE(portraitBatchProcessingFailureOf(landscape, exporter), "no error");
    EXPECT_TRUE(QDir(exporter.directoryPath()).isEmpty());

    // The same photo failed above with a ProcessingError, so getting CancellationError here shows
    // that a token cancelled beforehand wins over that failure.
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(Batch::performPortrait(landscape, skinAndShape(), exporter, cancelled, {}), CancellationError);
}

TEST(PortraitBatchProcessing, ADrawnPortraitIsExportedWithProgress)
{
    QTemporaryDir dir;
    const FileExportService exporter(dir.filePath(QStringLiteral("out")));
    const QString photo = dir.filePath(QStringLiteral("face.jpg"));
    ASSERT_TRUE(SyntheticFace::portrait(320).save(photo));
    PortraitRecipe recipe = skinAndShape();
    // Skin and light only: reshaping with the background protected needs a subject mask, which
    // is the segmentation's business rather than this test's.
    recipe.face.set(0, C::faceWidth, PortraitSide::both);
    std::vector<double> reports;
    const QString output
        = Batch::performPortrait(photo, recipe, exporter, {}, [&reports](double value) { reports.push_back(value); });
    // The vectors are compared whole, so an extra, missing or reordered report fails as well as a
    // wrong number.
    EXPECT_EQ(reports, (std::vector<double> {0.05, 0.35, 1.0}));
    EXPECT_TRUE(QFileInfo(output).fileName().startsWith(QStringLiteral("portrait-")));
    EXPECT_EQ(QImageReader(output).size(), QSize(320, 320));
}
