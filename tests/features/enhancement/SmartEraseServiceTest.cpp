#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "SmartEraseTestImages.h"
#include "core/services/processing/ProcessingError.h"
#include "core/localization/AppLocalization.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "features/enhancement/smarterase/SmartEraseRenderWorker.h"
#include "features/enhancement/smarterase/SmartEraseService.h"
#include "platform/settings/Settings.h"

namespace {

SmartEraseStroke smartEraseServiceStroke(QList<SmartEraseStroke::Point> points, double width, bool eraser = false)
{
    SmartEraseStroke result;
    result.points = std::move(points);
    result.width = width;
    result.isEraser = eraser;
    return result;
}

SmartEraseMask maskOf(QList<SmartEraseStroke> strokes)
{
    SmartEraseMask mask;
    for (const SmartEraseStroke &s : strokes)
        mask.add(s);
    return mask;
}

// Painted rows in column `x`.
int paintedRows(const QImage &mask, int x)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y)
        count += mask.pixelColor(x, y).value() > 0 ? 1 : 0;
    return count;
}

// The error a render ends with, as text; the path when it succeeds.
QString outcome(const SmartEraseService &service, const QString &input, const SmartEraseMask &mask,
    const CancellationToken &cancel = CancellationToken())
{
    QFuture<QString> future = service.render(input, mask, cancel);
    try {
        return future.result();
    } catch (const SmartEraseError &error) {
        return error.errorDescription();
    } catch (const ProcessingError &error) {
        return QStringLiteral("processing:") + error.localizationKey();
    } catch (const CancellationError &) {
        return QStringLiteral("cancelled");
    }
}

class SmartEraseServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkdir(QStringLiteral("out"));
        m_photo = m_folder.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(SmartEraseTestImages::gradient(600, 400).save(m_photo));
    }

    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    SmartEraseService service(const QString &modelPath = QString()) const
    {
        FileExportService exporter(m_folder.filePath(QStringLiteral("out")));
        if (modelPath.isNull())
            return SmartEraseService(exporter);
        return SmartEraseService(exporter, SmartEraseModelManager(modelPath));
    }
    QStringList outputs() const
    {
        return QDir(m_folder.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_folder;
    QString m_photo;
    const SmartEraseStroke m_dot = smartEraseServiceStroke({{0.5, 0.5}}, 0.05);
};

} // namespace

TEST(SmartEraseMaskDrawing, LineWidthsFollowTheLongerSide)
{
    const QImage thin = SmartEraseService::maskImage(
        QSize(600, 400), maskOf({smartEraseServiceStroke({{0.1, 0.5}, {0.9, 0.5}}, 0.001)}));
    EXPECT_EQ(paintedRows(thin, 300), 1);
    const QImage wide = SmartEraseService::maskImage(
        QSize(4000, 3000), maskOf({smartEraseServiceStroke({{0.1, 0.5}, {0.9, 0.5}}, 0.05)}));
    EXPECT_EQ(paintedRows(wide, 2000), 200);
}

TEST(SmartEraseMaskDrawing, OnePointIsARoundDotAndLaterStrokesWin)
{
    const QImage dot
        = SmartEraseService::maskImage(QSize(400, 400), maskOf({smartEraseServiceStroke({{0.5, 0.5}}, 0.25)}));
    // A disc of diameter 100 centred on (200, 200).
    EXPECT_NEAR(paintedRows(dot, 200), 100, 1);
    EXPECT_NEAR(paintedRows(dot, 170), 2 * std::sqrt(50.0 * 50 - 30 * 30), 2);
    EXPECT_EQ(paintedRows(dot, 255), 0);

    const SmartEraseStroke brush = smartEraseServiceStroke({{0.1, 0.5}, {0.9, 0.5}}, 0.05);
    const SmartEraseStroke eraser = smartEraseServiceStroke({{0.5, 0.1}, {0.5, 0.9}}, 0.05, true);
    const QImage gap = SmartEraseService::maskImage(QSize(400, 400), maskOf({brush, eraser}));
    EXPECT_EQ(gap.pixelColor(200, 200).value(), 0);
    EXPECT_GT(gap.pixelColor(100, 200).value(), 0);
    const QImage repainted = SmartEraseService::maskImage(QSize(400, 400), maskOf({brush, eraser, brush}));
    EXPECT_GT(repainted.pixelColor(200, 200).value(), 0);
    EXPECT_FALSE(SmartEraseService::hasSelection(SmartEraseService::maskImage(QSize(40, 40), maskOf({eraser}))));
    EXPECT_TRUE(SmartEraseService::hasSelection(repainted));
}

TEST(SmartEraseMaskHistory, UndoRedoAndAddFollowTheRules)
{
    const SmartEraseStroke a = smartEraseServiceStroke({{0.1, 0.1}}, 0.1);
    const SmartEraseStroke b = smartEraseServiceStroke({{0.2, 0.2}}, 0.1);
    const SmartEraseStroke c = smartEraseServiceStroke({{0.3, 0.3}}, 0.1, true);
    SmartEraseMask mask;
    mask.undo();
    mask.redo();
    EXPECT_EQ(mask, SmartEraseMask());
    mask.add(a);
    mask.add(b);
    mask.undo();
    mask.add(smartEraseServiceStroke({}, 0.1));
    EXPECT_EQ(mask.undoneStrokes, QList<SmartEraseStroke> {b});
    mask.add(c);
    EXPECT_EQ(mask.strokes, (QList<SmartEraseStroke> {a, c}));
    EXPECT_TRUE(mask.undoneStrokes.isEmpty());
    mask.undo();
    mask.clear();
    EXPECT_EQ(mask, SmartEraseMask());
}

TEST_F(SmartEraseServiceTest, ChecksComeInOrderBeforeTheModel)
{
    const QString missing = m_folder.filePath(QStringLiteral("missing.jpg"));
    const QString noModel = m_folder.filePath(QStringLiteral("NoModel.mlmodelc"));
    const SmartEraseMask eraserOnly = maskOf({smartEraseServiceStroke({{0.5, 0.5}}, 0.1, true)});
    const SmartEraseMask dot = maskOf({m_dot});
    const QString emptyText = AppLocalization::string("smart-erase.error.empty-mask");
    // No strokes: the file is never read.
    EXPECT_EQ(outcome(service(noModel), missing, SmartEraseMask()), emptyText);
    // Eraser strokes only: the file is read first.
    EXPECT_EQ(outcome(service(noModel), missing, eraserOnly), QStringLiteral("processing:error.unreadable-file"));
    EXPECT_EQ(outcome(service(noModel), m_photo, eraserOnly), emptyText);
    EXPECT_EQ(outcome(service(noModel), m_photo, dot), AppLocalization::string("smart-erase.error.model-unavailable"));
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(SmartEraseServiceTest, ModelLoadsOnceAndStaysUntilReleased)
{
    // A model folder of this test, so earlier renders' cache does not count.
    const QString model
        = SmartEraseTestImages::writeModelFolder(m_folder.path(), SmartEraseTestImages::shippedManifest());
    SmartEraseRenderWorker &worker = SmartEraseRenderWorker::shared();
    const int before = worker.modelLoadCount();
    const SmartEraseMask dot = maskOf({m_dot});
    EXPECT_TRUE(QFile::exists(outcome(service(model), m_photo, dot)));
    EXPECT_TRUE(QFile::exists(outcome(service(model), m_photo, dot)));
    EXPECT_EQ(worker.modelLoadCount(), before + 1);
    // A mask painted everywhere fails in the adapter; the model stays.
    const SmartEraseMask everything = maskOf({smartEraseServiceStroke({{0.5, 0.5}}, 3.0)});
    EXPECT_EQ(outcome(service(model), m_photo, everything), AppLocalization::string("smart-erase.error.invalid-mask"));
    EXPECT_TRUE(QFile::exists(outcome(service(model), m_photo, dot)));
    EXPECT_EQ(worker.modelLoadCount(), before + 1);
    SmartEraseService::releaseCachedModel().waitForFinished();
    EXPECT_TRUE(QFile::exists(outcome(service(model), m_photo, dot)));
    EXPECT_EQ(worker.modelLoadCount(), before + 2);
    EXPECT_EQ(outputs().size(), 4);
}

TEST_F(SmartEraseServiceTest, RotatedJpegGivesUprightPngWithoutMetadata)
{
    QImage stored = SmartEraseTestImages::gradient(4000, 3000);
    const QString jpeg = m_folder.filePath(QStringLiteral("rotated.jpg"));
    ASSERT_TRUE(SmartEraseTestImages::writeJpegWithOrientation(stored, jpeg, 6));
    QImageReader check(jpeg);
    ASSERT_EQ(check.transformation(), QImageIOHandler::TransformationRotate90);

    const QString result = outcome(service(), jpeg, maskOf({m_dot}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^smart-erased-[0-9A-Fa-f-]{36}\\.png$"))
                    .match(QFileInfo(result).fileName())
                    .hasMatch())
        << result.toStdString();
    QImageReader reader(result);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(3000, 4000));
    QFile file(result);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("eXIf"));
    EXPECT_FALSE(bytes.contains("Exif"));
}

TEST_F(SmartEraseServiceTest, AlphaAndDamagedInputs)
{
    QImage transparent(300, 200, QImage::Format_ARGB32);
    transparent.fill(QColor(30, 140, 60, 90));
    const QString png = m_folder.filePath(QStringLiteral("alpha.png"));
    ASSERT_TRUE(transparent.save(png));
    const QString result = outcome(service(), png, maskOf({m_dot}));
    const QImage written(result);
    ASSERT_FALSE(written.isNull()) << result.toStdString();
    EXPECT_TRUE(written.hasAlphaChannel());
    EXPECT_EQ(qAlpha(written.pixel(5, 5)), 90);

    QFile damaged(m_folder.filePath(QStringLiteral("damaged.jpg")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArrayLiteral("\xFF\xD8\xFF\xE0 not really a jpeg"));
    damaged.close();
    EXPECT_EQ(
        outcome(service(), damaged.fileName(), maskOf({m_dot})), QStringLiteral("processing:error.unreadable-file"));
}

TEST_F(SmartEraseServiceTest, WideGamutPhotoKeepsItsColours)
{
    // Display P3 numbers mean other colours than the same numbers in sRGB.
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(QColor(230, 60, 40));
    photo.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString png = m_folder.filePath(QStringLiteral("p3.png"));
    ASSERT_TRUE(photo.save(png));
    ASSERT_EQ(QImage(png).colorSpace(), QColorSpace(QColorSpace::DisplayP3));

    const QString result = outcome(service(), png, maskOf({m_dot}));
    QImage written(result);
    ASSERT_FALSE(written.isNull()) << result.toStdString();
    if (written.colorSpace().isValid())
        written.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QColor expected = photo.convertedToColorSpace(QColorSpace(QColorSpace::SRgb)).pixelColor(0, 0);
    const QColor corner = written.pixelColor(5, 5);
    EXPECT_LE(std::abs(corner.red() - expected.red()) + std::abs(corner.green() - expected.green())
            + std::abs(corner.blue() - expected.blue()),
        6)
        << "written " << qPrintable(corner.name()) << ", shown in sRGB as " << qPrintable(expected.name());
}

TEST_F(SmartEraseServiceTest, CancelledRunLeavesNoFile)
{
    CancellationToken cancel;
    cancel.cancel();
    EXPECT_EQ(outcome(service(), m_photo, maskOf({m_dot}), cancel), QStringLiteral("cancelled"));
    EXPECT_TRUE(outputs().isEmpty());
}
