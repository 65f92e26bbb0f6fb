// The folder library's index over real files: a file past the picked-image size is listed without
// a byte of it read for its size or metadata, a stopped refresh keeps nothing of itself, and an
// index path that is a link is replaced, never opened.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/image/ImageMetadata.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/photos/PhotoThumbnails.h"
#include "platform/threading/CancellationToken.h"
#include "support/TestEnvironment.h"

namespace {

// A 64 x 48 JPEG taken on 2 January 2020, grown to `bytes` by a hole of zeros when asked.
void writeDatedPhoto(const QString &path, qint64 bytes = 0)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "JPEG"));
    auto metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata.has_value());
    ASSERT_TRUE(
        metadata->setValue(QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2020:01:02 03:04:05")));
    ASSERT_TRUE(metadata->writeTo(path));
    if (bytes > 0) {
        ASSERT_TRUE(QFile::resize(path, bytes));
    }
}

} // namespace

TEST(PhotoLibraryIndexFiles, AFilePastThePickedImageSizeIsListedWithItsHeaderSizeOnly)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/index-XXXXXX"));
    writeDatedPhoto(folder.filePath(QStringLiteral("small.jpg")));
    const struct
    {
        const char *name;
        qint64 bytes;
        bool read;
    } cases[] = {{"small.jpg", 0, true}, {"at-limit.jpg", SharedImageProcessingContext::maximumFileBytes, true},
        {"huge.jpg", SharedImageProcessingContext::maximumFileBytes + 1, false}};
    for (const auto &c : cases) {
        if (c.bytes > 0)
            writeDatedPhoto(folder.filePath(QString::fromLatin1(c.name)), c.bytes);
    }

    PhotoLibraryIndex index(folder.path(), folder.filePath(QStringLiteral(".index.sqlite")));
    int examined = 0;
    index.refresh([&examined](int count) { examined = count; });
    EXPECT_EQ(examined, 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = index.asset(QString::fromLatin1(c.name));
        ASSERT_TRUE(asset.has_value());
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        // The header tells the size of every file; only a file within the bound has its metadata read.
        EXPECT_EQ(asset->pixelSize, QSize(64, 48));
        const QDateTime taken(QDate(2020, 1, 2), QTime(3, 4, 5));
        EXPECT_EQ(asset->creationDate, c.read ? taken.toUTC() : QFileInfo(path).lastModified().toUTC());
        EXPECT_EQ(asset->captureDate, c.read ? std::optional<QDateTime>(taken.toUTC()) : std::nullopt);
        // The reviews and the picker find no picture in it.
        EXPECT_EQ(PhotoThumbnails::aspectFill(path, QSize(32, 32)).isNull(), !c.read);
        EXPECT_EQ(PhotoLibrary::isReadableImage(path), c.read);
    }
}

TEST(PhotoLibraryIndexFiles, AStoppedRefreshKeepsNothingOfItself)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/index-stop-XXXXXX"));
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        writeDatedPhoto(folder.filePath(QString::fromLatin1(name)));
    const QString indexPath = folder.filePath(QStringLiteral(".index.sqlite"));
    PhotoLibraryIndex index(folder.path(), indexPath);
    EXPECT_THROW(index.refresh([](int count) {
        if (count == 2)
            throw CancellationError();
    }),
        CancellationError);
    EXPECT_EQ(index.count(PhotoLibraryAsset::Kind::image), 0);
    index.refresh();
    EXPECT_EQ(index.count(PhotoLibraryAsset::Kind::image), 3);
}

TEST(PhotoLibraryIndexFiles, EachLibraryKeepsItsOwnIndexWhileAnotherIsOpened)
{
    // Two screens on two library folders at once: opening the second never clears the first.
    QTemporaryDir first(TestEnvironment::rootPath() + QStringLiteral("/index-first-XXXXXX"));
    QTemporaryDir second(TestEnvironment::rootPath() + QStringLiteral("/index-second-XXXXXX"));
    writeDatedPhoto(first.filePath(QStringLiteral("a.jpg")));
    writeDatedPhoto(second.filePath(QStringLiteral("b.jpg")));
    EXPECT_NE(PhotoLibraryIndex::standardIndexPath(first.path()), PhotoLibraryIndex::standardIndexPath(second.path()));
    EXPECT_EQ(PhotoLibraryIndex::standardIndexPath(first.path()),
        PhotoLibraryIndex::standardIndexPath(first.path() + QStringLiteral("/./")));

    PhotoLibraryIndex(first.path(), PhotoLibraryIndex::standardIndexPath(first.path())).refresh();
    PhotoLibraryIndex(second.path(), PhotoLibraryIndex::standardIndexPath(second.path())).refresh();
    PhotoLibraryIndex reopened(first.path(), PhotoLibraryIndex::standardIndexPath(first.path()));
    EXPECT_TRUE(reopened.asset(QStringLiteral("a.jpg")).has_value());
    EXPECT_EQ(reopened.count(PhotoLibraryAsset::Kind::image), 1);
}

TEST(PhotoLibraryIndexFiles, AnIndexPathThatIsALinkIsReplacedNeverWrittenThrough)
{
    QTemporaryDir folder(TestEnvironment::rootPath() + QStringLiteral("/index-link-XXXXXX"));
    QTemporaryDir elsewhere(TestEnvironment::rootPath() + QStringLiteral("/index-link-target-XXXXXX"));
    writeDatedPhoto(folder.filePath(QStringLiteral("a.jpg")));
    const QString database = elsewhere.filePath(QStringLiteral("notes.sqlite"));
    {
        SqliteDatabase notes(database);
        notes.exec(QStringLiteral("CREATE TABLE assets (id TEXT PRIMARY KEY, note TEXT)"));
        notes.exec(QStringLiteral("INSERT INTO assets (id, note) VALUES ('a', 'kept')"));
    }
    QFile written(database);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    const struct
    {
        const char *name;
        QString target;
    } cases[] = {{"a link to another database", database},
        {"a link to nothing yet", elsewhere.filePath(QStringLiteral("missing.sqlite"))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString indexPath = folder.filePath(QStringLiteral(".index.sqlite"));
        QFile::remove(indexPath);
        ASSERT_TRUE(QFile::link(c.target, indexPath));
        PhotoLibraryIndex index(folder.path(), indexPath);
        index.refresh();
        EXPECT_EQ(index.count(PhotoLibraryAsset::Kind::image), 1);
        const QFileInfo opened(indexPath);
        EXPECT_FALSE(opened.isSymLink());
        EXPECT_TRUE(opened.isFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), before);
        written.close();
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("missing.sqlite"))));
        EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-journal")));
    }
}
