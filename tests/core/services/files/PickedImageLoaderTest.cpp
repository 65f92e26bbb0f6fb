// The shared picked-image loader on files made by the test: refusals named before anything is
// read whole, streamed private copies, bounded decodes and the batch's skipped files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingError.h"
#include "support/RefusedPictures.h"

namespace {

QString pickedImageLoaderRefusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::mediaNotAvailable);
        return error.errorDescription();
    }
    return {};
}

TEST(PickedImageLoader, RefusesWhatIsNoPictureNamingTheFileAndCopiesNothing)
{
    QTemporaryDir sources;
    QTemporaryDir folder;
    std::vector<RefusedPicture> cases = makeRefusedPictures(sources.path());
    cases.push_back({"missing", sources.filePath(QStringLiteral("gone.png"))});
    cases.push_back({"empty", sources.filePath(QStringLiteral("empty.png"))});
    QFile(cases.back().path).open(QIODevice::WriteOnly);
    for (const RefusedPicture &picked : cases) {
        const QString name = QFileInfo(picked.path).fileName();
        const QString loaded = pickedImageLoaderRefusal([&] { PickedImageLoader::load(picked.path, 512); });
        EXPECT_TRUE(loaded.contains(name)) << picked.kind << ": " << loaded.toStdString();
        const QString staged = pickedImageLoaderRefusal(
            [&] { PickedImageLoader::stage(picked.path, folder.path(), QStringLiteral("input"), 0); });
        EXPECT_TRUE(staged.contains(name)) << picked.kind << ": " << staged.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // The sparse file is refused for its size, from its size alone.
    const QString huge = cases[3].path;
    EXPECT_TRUE(pickedImageLoaderRefusal([&] { PickedImageLoader::check(huge); }).contains(QStringLiteral("100 MB")));
}

TEST(PickedImageLoader, RefusesAHeaderPastThePixelCapWithoutDecoding)
{
    QTemporaryDir sources;
    QFile vast(sources.filePath(QStringLiteral("vast.png")));
    ASSERT_TRUE(vast.open(QIODevice::WriteOnly));
    vast.write(pngHeaderClaiming(20000, 20000));
    vast.close();
    EXPECT_TRUE(pickedImageLoaderRefusal([&] {
        PickedImageLoader::load(vast.fileName(), 0);
    }).contains(QStringLiteral("vast.png")));
}

TEST(PickedImageLoader, StreamsAPrivateCopyAndDecodesWithinTheBound)
{
    QTemporaryDir sources;
    QTemporaryDir folder;
    const QString photo = sources.filePath(QStringLiteral("photo.png"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodedTestPicture(60000, 8));
    }
    EXPECT_EQ(PickedImageLoader::check(photo), QSize(60000, 8));
    const QString copy = PickedImageLoader::stageCopy(photo, folder.path(), QStringLiteral("long-image-input"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^long-image-input-[0-9A-F-]{36}\\.jpg$"))
                    .match(QFileInfo(copy).fileName())
                    .hasMatch());
    QFile a(photo);
    QFile b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(int(QFileInfo(copy).permissions() & 0x7077), 0x6000);

    // A long thin picture shrinks to a line, never to nothing.
    const QImage line = PickedImageLoader::load(photo, 1350);
    EXPECT_EQ(line.size(), QSize(1350, 1));
    EXPECT_EQ(line.pixel(0, 0), QColor(Qt::darkCyan).rgb());
}

TEST(PickedImageLoader, ABatchTakesTheGoodFilesAndNamesEverySkippedOne)
{
    QTemporaryDir sources;
    const std::vector<RefusedPicture> bad = makeRefusedPictures(sources.path());
    QStringList paths;
    for (const char *name : {"a.png", "b.png"}) {
        QFile file(sources.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodedTestPicture(16, 16));
        paths << file.fileName();
    }
    paths.insert(1, bad[0].path);
    paths << bad[3].path;
    QStringList taken;
    const std::optional<ProcessingError> skipped = PickedImageLoader::takeEach(paths, [&](const QString &path) {
        PickedImageLoader::load(path, 64);
        taken << QFileInfo(path).fileName();
    });
    EXPECT_EQ(taken, QStringList({QStringLiteral("a.png"), QStringLiteral("b.png")}));
    ASSERT_TRUE(skipped);
    const QStringList lines = skipped->errorDescription().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("notes.jpg")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("huge.jpg")));
    EXPECT_FALSE(PickedImageLoader::takeEach(paths.mid(0, 1), [](const QString &) {}));
}

} // namespace
