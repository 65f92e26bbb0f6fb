/*
 * Exercises the photo index and its loader against real files that each test writes into temporary
 * folders, with no mocks in between. A library folder is filled first, PhotoLibraryIndex::refresh
 * then records it in an SQLite file, and the queries and PhotoLibraryAssetLoader are checked
 * against what was written. The loader tests therefore construct and refresh an index before they
 * build the loader on it. Smaller tests call the page arithmetic, the perceptual hash and the
 * Apple maker note parser directly with hand-made values.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <climits>

#include "PhotoLibraryFixture.h"
#include "shared/photolibrary/ImagePerceptualHash.h"
#include "shared/photolibrary/PhotoLibraryAssetLoader.h"
#include "shared/photolibrary/PhotoScanCancelled.h"
#include "platform/files/EntryFacts.h"
#include "platform/media/MediaProbe.h"
#include "platform/photos/AppleMakerNote.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/photos/PhotoThumbnails.h"

using namespace PhotoLibraryFixture;

namespace {

// Keeps the order of the assets, so comparing the result with a list checks the sorting as well as
// the membership.
QStringList photoLibraryAssetLoaderIds(const std::vector<PhotoLibraryAsset> &assets)
{
    QStringList result;
    for (const auto &asset : assets)
        result << asset.identifier;
    return result;
}

// EXIF stores the time without a zone and puts the zone in a separate entry, which is why a dated
// file here may set both keys.
const QString date = QStringLiteral("Exif.Photo.DateTimeOriginal");
const QString offset = QStringLiteral("Exif.Photo.OffsetTimeOriginal");

// Builds one mixed library per test: seven visible images, three videos, and entries that a scan
// has to leave out. Counts such as 7 images and 2 videos in the tests below depend on this exact
// set, so a file added to SetUp changes them.
class PhotoLibraryIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(outside.isValid());
        root = dir.filePath(QStringLiteral("library"));
        // The index lies beside the library folder and not inside it, so a scan of root does not
        // meet its own database. The cache folder is not created here; a test that writes to this
        // path itself has to make it first.
        indexPath = dir.filePath(QStringLiteral("cache/index.sqlite"));
        // The offset matters: 10:00 at +08:00 is 02:00 UTC, and a test below expects the converted
        // time.
        writeImage(root + QStringLiteral("/old.jpg"),
            {{date, QStringLiteral("2023:01:01 10:00:00")}, {offset, QStringLiteral("+08:00")}});
        writeImage(root + QStringLiteral("/b.jpg"),
            {{date, QStringLiteral("2024:03:01 10:00:00")}, {offset, QStringLiteral("+00:00")}});
        // Has the same instant as b.jpg, so only the tie-break decides which of the two comes
        // first.
        writeImage(root + QStringLiteral("/trip/a.jpg"),
            {{date, QStringLiteral("2024:03:01 10:00:00")}, {offset, QStringLiteral("+00:00")}});
        // The front camera in the lens name is what should put this file among the self portraits.
        // It has no offset entry, but the dates without one lie about a year or more apart, so the
        // time zone of the machine cannot change the order.
        writeImage(root + QStringLiteral("/selfie.jpg"),
            {{date, QStringLiteral("2022:06:01 09:00:00")},
                {QStringLiteral("Exif.Photo.LensModel"), QStringLiteral("iPhone front camera 2.7mm")}});
        writeImage(root + QStringLiteral("/Screenshots/undated.png"));
        // Neither the name nor the folder says screenshot; only the EXIF comment does. Together
        // with undated.png this covers two separate ways of being recognised.
        writeImage(root + QStringLiteral("/capture.jpg"),
            {{date, QStringLiteral("2021:01:01 09:00:00")},
                {QStringLiteral("Exif.Photo.UserComment"), QStringLiteral("Screenshot")}});
        // The still and the video share the base name "live", which makes them a Live Photo pair.
        writeImage(root + QStringLiteral("/live.jpg"), {{date, QStringLiteral("2020:01:01 09:00:00")}});
        writeVideo(root + QStringLiteral("/live.mov"), 1);
        writeVideo(root + QStringLiteral("/clip.mp4"), 1);
        writeVideo(root + QStringLiteral("/Screen Recording 1.mp4"), 1);
        // A hidden file, and below it a visible file within a hidden folder: neither may appear in
        // the index.
        writeImage(root + QStringLiteral("/.hidden.jpg"));
        writeImage(root + QStringLiteral("/.thumbs/inside.jpg"));
        // The target lies in a second temporary folder, so the link made next has a name inside
        // the library but leads out of it.
        writeImage(outside.filePath(QStringLiteral("secret.jpg")));
        ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.jpg")), root + QStringLiteral("/link.jpg")));
    }

    QTemporaryDir dir;
    QTemporaryDir outside;
    QString root;
    QString indexPath;
};

} // namespace

// Checks the whole listing at once: order, dates, sizes, pairing and albums, and then that all of
// it survives a second refresh and a reopening.
TEST_F(PhotoLibraryIndexTest, PagesNewestFirstWithAlbumsPairsAndSkippedFiles)
{
    PhotoLibraryIndex index(root, indexPath);
    index.refresh();
    const QStringList images = photoLibraryAssetLoaderIds(index.assets(PhotoLibraryAsset::Kind::image));
    // The screenshot (by its folder) has no date and sorts by its file time (now); a and b share a date: by identifier.
    ASSERT_EQ(images.size(), 7) << images.join(QLatin1Char(',')).toStdString();
    // Identifiers are paths relative to the root and are compared whole: "b.jpg" sorts before
    // "trip/a.jpg", although the bare name a.jpg would come first.
    EXPECT_EQ(images.mid(1),
        QStringList({QStringLiteral("b.jpg"), QStringLiteral("trip/a.jpg"), QStringLiteral("old.jpg"),
            QStringLiteral("selfie.jpg"), QStringLiteral("capture.jpg"), QStringLiteral("live.jpg")}));
    EXPECT_EQ(images.first(), QStringLiteral("Screenshots/undated.png"));
    const auto b = index.asset(QStringLiteral("b.jpg"));
    ASSERT_TRUE(b && b->creationDate);
    EXPECT_EQ(*b->creationDate, QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc()));
    EXPECT_EQ(*index.asset(QStringLiteral("old.jpg"))->creationDate,
        QDateTime(QDate(2023, 1, 1), QTime(2, 0), QTimeZone::utc()));
    EXPECT_EQ(index.asset(QStringLiteral("b.jpg"))->pixelSize, QSize(64, 48));

    // The Live pair's video leaves the video list.
    const QStringList videos = photoLibraryAssetLoaderIds(index.assets(PhotoLibraryAsset::Kind::video));
    // Three videos were written; clip.mp4 and Screen Recording 1.mp4 remain once live.mov counts
    // as part of live.jpg.
    EXPECT_EQ(videos.size(), 2);
    EXPECT_FALSE(videos.contains(QStringLiteral("live.mov")));
    EXPECT_EQ(index.asset(QStringLiteral("live.jpg"))->livePairIdentifier, QStringLiteral("live.mov"));
    // The fixture encodes 5 frames per second, so one frame lasts 0.2 s; the tolerance of 0.3
    // allows the container to be off by one frame.
    EXPECT_NEAR(index.asset(QStringLiteral("clip.mp4"))->duration, 1.0, 0.3);

    EXPECT_EQ(photoLibraryAssetLoaderIds(index.albumAssets(PhotoLibraryAsset::screenshotsSubtype)),
        QStringList({QStringLiteral("Screenshots/undated.png"), QStringLiteral("capture.jpg")}));
    EXPECT_EQ(photoLibraryAssetLoaderIds(index.albumAssets(PhotoLibraryAsset::selfPortraitsSubtype)),
        QStringList {QStringLiteral("selfie.jpg")});
    EXPECT_EQ(photoLibraryAssetLoaderIds(index.albumAssets(PhotoLibraryAsset::screenRecordingsSubtype)),
        QStringList {QStringLiteral("Screen Recording 1.mp4")});

    // A second refresh, and a fresh index over the same file, give the same pages.
    index.refresh();
    EXPECT_EQ(photoLibraryAssetLoaderIds(index.assets(PhotoLibraryAsset::Kind::image)), images);
    // No refresh is called on this index, so the check is that the rows were kept in the database
    // file.
    PhotoLibraryIndex reopened(root, indexPath);
    EXPECT_EQ(photoLibraryAssetLoaderIds(reopened.assets(PhotoLibraryAsset::Kind::image)), images);
}

TEST_F(PhotoLibraryIndexTest, VideosDatedByTheirContainerAndOpenedOnlyAsMp4)
{
    PhotoLibraryFixture::writeVideo(root + QStringLiteral("/dated.mp4"), 1,
        {QStringLiteral("-metadata"), QStringLiteral("creation_time=2022-02-02T10:00:00Z")});
    // A playlist named .mp4 that would pull in another file.
    QFile playlist(root + QStringLiteral("/playlist.mp4"));
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    playlist.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nclip.mp4\n#EXT-X-ENDLIST\n");
    // Closing flushes the buffered text to disk, so the probe below sees the full playlist.
    playlist.close();
    // The suffix alone is not enough: the content is a playlist and not an MP4 container, so no
    // value comes back even though the clip.mp4 it names can be read.
    EXPECT_FALSE(MediaProbe::libraryVideo(playlist.fileName()).has_value());
    const auto clip = MediaProbe::libraryVideo(root + QStringLiteral("/clip.mp4"));
    ASSERT_TRUE(clip.has_value());
    EXPECT_FALSE(clip->creationDate.has_value());
    // A video's thumbnail is its first picture, covering the target.
    EXPECT_EQ(PhotoThumbnails::aspectFill(root + QStringLiteral("/clip.mp4"), QSize(32, 32)).size(), QSize(42, 32));
    EXPECT_TRUE(PhotoThumbnails::aspectFill(playlist.fileName(), QSize(32, 32)).isNull());

    PhotoLibraryIndex index(root, indexPath);
    index.refresh();
    const auto dated = index.asset(QStringLiteral("dated.mp4"));
    ASSERT_TRUE(dated && dated->creationDate);
    EXPECT_EQ(*dated->creationDate, QDateTime(QDate(2022, 2, 2), QTime(10, 0), QTimeZone::utc()));
    // A video that the probe refuses still has its row in the index, with a duration of 0, and is
    // not dropped from the library.
    EXPECT_EQ(index.asset(QStringLiteral("playlist.mp4"))->duration, 0);
}

// An identifier has to be the exact relative path of an indexed file. The two accepted ones are
// checked first, so that an index refusing everything would not pass.
TEST_F(PhotoLibraryIndexTest, RefusesIdentifiersLeavingTheLibrary)
{
    PhotoLibraryIndex index(root, indexPath);
    index.refresh();
    EXPECT_FALSE(index.resolve(QStringLiteral("b.jpg")).isEmpty());
    EXPECT_FALSE(index.resolve(QStringLiteral("trip/a.jpg")).isEmpty());
    // Several of these lead to the real b.jpg once the path is normalised ("trip/../b.jpg",
    // "./b.jpg", the absolute path), yet they are refused, so a file has one valid spelling. The
    // others climb out of the root, are hidden, are empty or are a symbolic link.
    const QStringList refused {QStringLiteral("../x"), QStringLiteral("trip/../b.jpg"), root + QStringLiteral("/b.jpg"),
        QStringLiteral("link.jpg"), QStringLiteral(".hidden.jpg"), QStringLiteral(".thumbs/inside.jpg"), QString(),
        QStringLiteral("./b.jpg")};
    // resolve and asset are separate ways in and must agree, so each identifier goes through both.
    for (const QString &identifier : refused) {
        EXPECT_TRUE(index.resolve(identifier).isEmpty()) << identifier.toStdString();
        EXPECT_FALSE(index.asset(identifier).has_value()) << identifier.toStdString();
    }
}

TEST_F(PhotoLibraryIndexTest, DamagedIndexIsRebuiltNotReadAsEmpty)
{
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    QFile damaged(indexPath);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // SQLite's header text ends with a zero byte, but here the 15 characters are followed directly
    // by filler. The file looks like a database at first sight and cannot be opened as one.
    damaged.write(QByteArray("SQLite format 3") + QByteArray(4096, '\x5a'));
    damaged.close();
    PhotoLibraryIndex index(root, indexPath);
    index.refresh();
    // A count of 0 would mean that the damage was taken for an empty library.
    EXPECT_EQ(index.count(PhotoLibraryAsset::Kind::image), 7);
}

// An index left by older rules, whose table lacks the files' facts, is made anew: every file is
// read again with its device, inode, length and modification time.
TEST_F(PhotoLibraryIndexTest, AnIndexOfOlderRulesIsMadeAnewWithEachFilesFacts)
{
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    {
        SqliteDatabase old(indexPath);
        old.exec(QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)"));
        old.exec(QStringLiteral(
            "CREATE TABLE assets (id TEXT PRIMARY KEY, disk_path TEXT NOT NULL, size INTEGER NOT NULL,"
            " mtime INTEGER NOT NULL, kind INTEGER NOT NULL, created INTEGER NOT NULL, width INTEGER, height INTEGER,"
            " duration REAL, burst TEXT, albums INTEGER NOT NULL, live_pair TEXT, paired INTEGER NOT NULL DEFAULT 0)"));
        // The stored root is the same library that is opened below, so the old contents cannot be
        // put down to another folder.
        old.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES ('root', ?), ('rules', '3')"),
            {QDir::cleanPath(QDir(root).absolutePath())});
        // Size and modification time are deliberately untrue for b.jpg. If this row were carried
        // over, the comparison with the real file length below would fail, and a table of one row
        // would also miss the count of 7.
        old.exec(QStringLiteral("INSERT INTO assets (id, disk_path, size, mtime, kind, created, albums)"
                                " VALUES ('b.jpg', 'b.jpg', 1, 1, 1, 1, 0)"));
    }
    PhotoLibraryIndex index(root, indexPath);
    index.refresh();
    EXPECT_EQ(index.count(PhotoLibraryAsset::Kind::image), 7);
    for (const QString &identifier : {QStringLiteral("b.jpg"), QStringLiteral("trip/a.jpg")}) {
        SCOPED_TRACE(identifier.toStdString());
        const auto asset = index.asset(identifier);
        // The facts are read straight from the disk, independently of the index, and so serve as
        // the expected values.
        const auto facts = EntryFacts::at(root + QLatin1Char('/') + identifier);
        ASSERT_TRUE(asset && facts);
        EXPECT_EQ(asset->diskPath, identifier);
        EXPECT_TRUE(asset->file.unchanged(*facts));
        EXPECT_EQ(asset->file.mode, facts->mode);
        EXPECT_EQ(asset->size, facts->length);
    }
}

TEST_F(PhotoLibraryIndexTest, LoaderPagesCountsAndScenes)
{
    PhotoLibraryIndex index(root, indexPath);
    index.refresh();
    PhotoLibraryAssetLoader loader(index);

    struct Case
    {
        // firstIndex is the position in the full image list of the first expected value; it has no
        // effect where length is 0.
        int start, limit, firstIndex, length;
    };
    // There are 7 images. A start of -5 is raised to 0, and starts of 7 and 100 give an empty
    // page. A limit of 0 is raised to 1, so start 2 yields one image. INT_MAX from start 1 yields
    // the remaining 6.
    const std::vector<Case> cases {{-5, 2, 0, 2}, {7, 3, 0, 0}, {100, 3, 0, 0}, {2, 0, 2, 1}, {1, INT_MAX, 1, 6}};
    const QStringList images = photoLibraryAssetLoaderIds(index.assets(PhotoLibraryAsset::Kind::image));
    for (const Case &c : cases) {
        const auto batch = loader.qualityInputs(c.start, c.limit);
        // This and the next check are fatal because the loop below indexes values up to c.length.
        ASSERT_EQ(batch.attemptedCount, c.length) << c.start << " " << c.limit;
        ASSERT_EQ(int(batch.values.size()), c.length);
        for (int i = 0; i < c.length; ++i)
            EXPECT_EQ(batch.values[std::size_t(i)].assetID, images[c.firstIndex + i]);
        EXPECT_TRUE(batch.unreadableIDs.isEmpty());
    }
    EXPECT_EQ(loader.qualityInputs(0, 1).values.front().thumbnail.height(), 48); // never enlarged

    // The two scans answer a stop differently: qualityInputs throws, while similarPhotos returns a
    // batch with nothing attempted. A caller of both has to handle each form.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(loader.qualityInputs(0, 3, stop.get_token()), PhotoScanCancelled);
    EXPECT_EQ(loader.similarPhotos(0, 3, stop.get_token()).attemptedCount, 0);

    const auto similar = loader.similarPhotos(0, 100);
    EXPECT_EQ(similar.attemptedCount, 7);
    // The fixture images have one flat colour, so no pixel is brighter than its neighbour and all
    // 64 bits of the hash are 0.
    for (const auto &candidate : similar.values)
        EXPECT_EQ(candidate.fingerprint, std::vector<std::uint8_t>(8, 0)) << candidate.id.toStdString();

    // A Live Photo's bytes are both files'.
    const qint64 still = QFileInfo(root + QStringLiteral("/live.jpg")).size();
    const qint64 video = QFileInfo(root + QStringLiteral("/live.mov")).size();
    EXPECT_EQ(loader.byteCount({QStringLiteral("live.jpg")}), still + video);
    EXPECT_EQ(loader.byteCount({}), 0);
    // Identifiers that are unknown or refused add nothing to the sum and do not make the call
    // fail.
    EXPECT_EQ(loader.byteCount({QStringLiteral("gone.jpg"), QStringLiteral("../x")}), 0);

    // The two videos are the unpaired ones of one second each; the two screenshots are undated.png
    // and capture.jpg.
    EXPECT_EQ(loader.sceneAssetCount(AlbumSceneFilter::shortVideos), 2);
    EXPECT_EQ(loader.sceneAssetCount(AlbumSceneFilter::recentScreenshots), 2);
    // No count is available for this filter, which is kept apart from a count of 0.
    EXPECT_EQ(loader.sceneAssetCount(AlbumSceneFilter::qrCodes), std::nullopt);
    // Screenshots of past years are walked but not answered.
    const auto screenshots = loader.sceneAssets(AlbumSceneFilter::recentScreenshots, 0, 10);
    // attemptedCount covers the assets walked and values only those that match: capture.jpg from
    // 2021 is walked but left out, so the numbers are 2 and 1.
    EXPECT_EQ(screenshots.attemptedCount, 2);
    ASSERT_EQ(screenshots.values.size(), 1u); // the undated one carries today's file time
    EXPECT_TRUE(screenshots.values.front().isScreenshot);
}

TEST(PhotoLibraryAssetLoaderTest, PageWindowNeverOverflows)
{
    struct Case
    {
        int start, limit, count, expectedStart, expectedEnd;
    };
    // With 10 items, start 12 is pulled back to 10 and gives an empty window, and limits of 0 and
    // -7 both count as 1, so 4 gives 4 to 5. For start 4 and limit INT_MAX, a plain int sum would
    // exceed the range; the end has to come out as 10.
    for (const Case &c : std::vector<Case> {{-5, 3, 10, 0, 3}, {12, 3, 10, 10, 10}, {4, 0, 10, 4, 5}, {4, -7, 10, 4, 5},
             {4, INT_MAX, 10, 4, 10}, {INT_MAX, INT_MAX, 10, 10, 10}, {0, 5, 0, 0, 0}}) {
        const auto window = PhotoLibraryAssetLoader::pageWindow(c.start, c.limit, c.count);
        EXPECT_EQ(window.start, c.expectedStart) << c.start << " " << c.limit;
        EXPECT_EQ(window.end, c.expectedEnd) << c.start << " " << c.limit;
    }
}

// Files with an image suffix but unreadable content are still indexed, and the loader has to
// report them and not stop at them.
TEST(PhotoLibraryAssetLoaderTest, PageOfUndecodableFiles)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    // QFile does not create missing folders, so the root must exist before the files are opened.
    QDir().mkpath(root);
    for (const char *name : {"one.jpg", "two.png", "three.jpg"}) {
        QFile file(root + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    }
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    PhotoLibraryAssetLoader loader(index);
    const auto quality = loader.qualityInputs(0, 10);
    EXPECT_TRUE(quality.values.empty());
    EXPECT_EQ(quality.attemptedCount, 3);
    EXPECT_EQ(quality.unreadableIDs.size(), 3);
    // The scans treat the same files differently: quality leaves them out of values, while
    // similarity keeps a candidate for each without a fingerprint. Both name the same unreadable
    // identifiers.
    const auto similar = loader.similarPhotos(0, 10);
    ASSERT_EQ(similar.values.size(), 3u);
    for (const auto &candidate : similar.values)
        EXPECT_FALSE(candidate.fingerprint.has_value());
    EXPECT_EQ(similar.unreadableIDs, quality.unreadableIDs);
}

// The hash compares horizontal neighbours: 9 columns give 8 comparisons in each of 8 rows, which
// is 64 bits or 8 bytes. A bit is set where the left side is brighter than the right.
TEST(PhotoLibraryAssetLoaderTest, DifferenceHash)
{
    // Already 9x8. The grey falls by 28 per column, from 255 to 31, so it stays in range and every
    // comparison sets its bit: 0xFF in all 8 bytes.
    QImage falling(9, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x)
            falling.setPixel(x, y, qRgb(255 - x * 28, 255 - x * 28, 255 - x * 28));
    QImage uniform(90, 80, QImage::Format_RGB32);
    uniform.fill(QColor(120, 120, 120));
    // Black on the left and white on the right: brightness only rises, so no bit is set. With the
    // comparison reversed, this image would no longer give zeros.
    QImage halves(90, 80, QImage::Format_RGB32);
    halves.fill(Qt::white);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 45; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    EXPECT_EQ(ImagePerceptualHash::make(falling), std::vector<std::uint8_t>(8, 0xFF));
    EXPECT_EQ(ImagePerceptualHash::make(uniform), std::vector<std::uint8_t>(8, 0x00));
    EXPECT_EQ(ImagePerceptualHash::make(halves), std::vector<std::uint8_t>(8, 0x00));
    EXPECT_FALSE(ImagePerceptualHash::make(QImage()).has_value());
}

namespace {

// An Apple maker note with one ASCII entry of tag 0x000B.
QByteArray makerNote(const QByteArray &uuid, bool bigEndian = true)
{
    return PhotoLibraryFixture::appleMakerNote(uuid, bigEndian);
}

} // namespace

TEST(PhotoLibraryAssetLoaderTest, BurstIdentifierFromTheAppleMakerNote)
{
    const QByteArray note = makerNote("6B3F1A2C-BURST");
    EXPECT_EQ(AppleMakerNote::burstIdentifier(note), QStringLiteral("6B3F1A2C-BURST"));
    EXPECT_EQ(AppleMakerNote::burstIdentifier(makerNote("LITTLE", false)), QStringLiteral("LITTLE"));
    // A note cut off after 30 bytes, one from another maker, an empty one, and a well-formed one
    // with an empty identifier: each gives no value, and none gives an empty string.
    for (const QByteArray &damaged : {note.left(30), QByteArray("Canon maker note"), QByteArray(), makerNote("")})
        EXPECT_FALSE(AppleMakerNote::burstIdentifier(damaged).has_value());

    // The second half follows the same note through a real JPEG: written as EXIF, read by the
    // index, then passed on by the loader.
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/burst.jpg"),
        {{QStringLiteral("Exif.Image.Make"), QStringLiteral("Apple")},
            {QStringLiteral("Exif.Photo.MakerNote"), PhotoLibraryFixture::exifBytes(note)}});
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/plain.jpg"));
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    EXPECT_EQ(index.asset(QStringLiteral("burst.jpg"))->burstIdentifier, QStringLiteral("6B3F1A2C-BURST"));
    EXPECT_FALSE(index.asset(QStringLiteral("plain.jpg"))->burstIdentifier.has_value());
    PhotoLibraryAssetLoader loader(index);
    const auto inputs = loader.qualityInputs(0, 10);
    ASSERT_EQ(inputs.values.size(), 2u);
    // The identifier must reach the input of burst.jpg and must not spread to plain.jpg.
    for (const auto &input : inputs.values)
        EXPECT_EQ(input.burstIdentifier.has_value(), input.assetID == QStringLiteral("burst.jpg"));
}

TEST(PhotoLibraryAssetLoaderTest, HeicIsIndexedAndThumbnailed)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    QDir().mkpath(root);
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Needs a Qt image plugin that can write HEIC; without one the test ends here, before the
    // index is involved.
    ASSERT_TRUE(image.save(root + QStringLiteral("/photo.heic"), "HEIC"));
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    const auto asset = index.asset(QStringLiteral("photo.heic"));
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->kind, PhotoLibraryAsset::Kind::image);
    // Width and height differ, so swapped dimensions would be noticed.
    EXPECT_EQ(asset->pixelSize, QSize(120, 80));
    PhotoLibraryAssetLoader loader(index);
    const auto inputs = loader.qualityInputs(0, 1);
    ASSERT_EQ(inputs.values.size(), 1u);
    EXPECT_FALSE(inputs.values.front().thumbnail.isNull());
}
