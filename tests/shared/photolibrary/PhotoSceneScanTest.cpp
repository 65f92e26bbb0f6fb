/*
 * Scans small photo libraries, made on disk for the purpose, for pictures with codes, documents
 * and short videos. A library folder is filled, an index beside it is refreshed, and the loader
 * then walks a page of that index, reporting progress and returning matches, unreadable files and
 * the number of assets attempted. That number is what a caller adds to its offset to get the next
 * page, so the tests check it along with the matches. Files added later are seen only after
 * another refresh.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

#include "PhotoLibraryFixture.h"
#include "shared/photolibrary/PhotoLibraryAssetLoader.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/vision/Barcodes.h"
#include "support/RenderedText.h"

namespace {

using Loader = PhotoLibraryAssetLoader;

// A library of `count` blank images named 000.png, 001.png, ..., with EAN-13 codes at `codes`.
class SceneLibrary
{
public:
    // The checks here are EXPECT because ASSERT returns from the function, which a constructor
    // does not allow. Names are padded to three digits so that their alphabetical order is also
    // their numerical order, up to 999.
    SceneLibrary(int count, const std::set<int> &codes)
    {
        root = dir.filePath(QStringLiteral("library"));
        QDir().mkpath(root);
        const QImage code = Barcodes::draw(QStringLiteral("EAN-13"), QStringLiteral("4006381333931"), QSize(300, 150));
        EXPECT_FALSE(code.isNull());
        QImage blank(24, 24, QImage::Format_RGB32);
        blank.fill(Qt::white);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0'));
            (codes.count(i) ? code : blank).save(root + QLatin1Char('/') + name);
            if (codes.count(i))
                codeIDs.insert(name);
        }
        // The database lies beside the library folder and not in it, so it is not among the files
        // being indexed.
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
    }

    // Declared first and so destroyed last: the index is gone before its folder is removed.
    QTemporaryDir dir;
    QString root;
    QSet<QString> codeIDs;
    std::unique_ptr<PhotoLibraryIndex> index;
};

// Order and repeats are lost in the set; the resumed scan below therefore checks for repeats
// itself.
QSet<QString> photoSceneScanIdsOf(const std::vector<AlbumSceneAsset> &assets)
{
    QSet<QString> result;
    for (const auto &asset : assets)
        result.insert(asset.id);
    return result;
}

} // namespace

// Half-open ranges for at most four lanes, lane i starting at count * i / lanes rounded down: for
// 10 these are 0, 2, 5 and 7. Fewer photos than lanes means one lane per photo, and none still
// means one empty range.
TEST(PhotoSceneScanTest, LaneRanges)
{
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Loader::laneRanges(10), (Ranges {{0, 2}, {2, 5}, {5, 7}, {7, 10}}));
    EXPECT_EQ(Loader::laneRanges(3), (Ranges {{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(Loader::laneRanges(0), (Ranges {{0, 0}}));
    EXPECT_EQ(Loader::laneRanges(500).size(), 4u);
}

// Case does not matter, but a word broken across two lines is not joined again, so "track" and
// "ing number" do not match.
TEST(PhotoSceneScanTest, DocumentKeywords)
{
    const std::pair<const char *, bool> cases[] = {
        {"PARCEL\nTRACKING NUMBER 1Z999", true},
        {"track\ning number", false},
        {"增值税发票\n金额 100", true},
        {"Lots of text about the weather\nand more lines\nthat say nothing", false},
        {"Your Receipt", true},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Loader::holdsDocumentKeyword(QString::fromUtf8(text)), expected) << text;
}

TEST(PhotoSceneScanTest, BarcodePageAnswersCodesInPageOrderWithRisingProgress)
{
    SceneLibrary library(500, {3, 250, 499});
    QFile broken(library.root + QStringLiteral("/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a png");
    // The bytes must be on disk before the refresh, which is needed because the constructor
    // indexed the folder without this file.
    broken.close();
    library.index->refresh();
    Loader loader(*library.index);

    std::vector<std::pair<int, int>> calls;
    // The callback fills the vector without a lock, so the loader has to make its calls one at a
    // time, with the count rising by one each time however the work is shared out.
    const auto batch = loader.sceneAssets(
        AlbumSceneFilter::qrCodes, 0, 1000, [&](int processed, int total) { calls.emplace_back(processed, total); });
    ASSERT_EQ(calls.size(), 501u);
    for (int i = 0; i < 501; ++i)
        EXPECT_EQ(calls[std::size_t(i)], std::make_pair(i + 1, 501));
    // The broken file counts as attempted, or the next page would start one photo too early.
    EXPECT_EQ(batch.attemptedCount, 501);
    EXPECT_EQ(photoSceneScanIdsOf(batch.values), library.codeIDs);
    for (const auto &asset : batch.values)
        EXPECT_TRUE(asset.hasQRCode && !asset.hasDocumentText);
    EXPECT_EQ(batch.unreadableIDs, QSet<QString> {QStringLiteral("broken.png")});
}

TEST(PhotoSceneScanTest, CancelledScanResumesWithoutSkippingTails)
{
    // Codes at the end of every lane: a scan stopped early leaves them unexamined.
    SceneLibrary library(40, {9, 19, 29, 39, 0});
    Loader loader(*library.index);
    QSet<QString> found;
    int processed = 0;
    int pages = 0;
    // The cap on pages ends the test if a stopped scan ever keeps answering 0 attempted.
    while (processed < 40 && pages < 100) {
        ++pages;
        // A stop request cannot be taken back, so each page needs its own source.
        std::stop_source stop;
        const auto batch = loader.sceneAssets(
            AlbumSceneFilter::qrCodes, processed, 12,
            [&](int examined, int) {
                if (examined == 3)
                    stop.request_stop();
            },
            stop.get_token());
        for (const auto &asset : batch.values) {
            EXPECT_FALSE(found.contains(asset.id)) << asset.id.toStdString();
            found.insert(asset.id);
        }
        // Resuming by this count works only if it covers an unbroken run from the page's start.
        // With lanes starting at 0, 3, 6 and 9, having examined photos 0, 3 and 6 may count as 1
        // at most, or 1 and 2 would be skipped. Matches beyond that run must be held back too, as
        // the next page meets them again.
        processed += batch.attemptedCount;
    }
    EXPECT_EQ(processed, 40);
    EXPECT_EQ(found, library.codeIDs);
}

TEST(PhotoSceneScanTest, DocumentsFoundInRenderedChineseAndEnglish)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    QDir().mkpath(root);
    RenderedText::page({QStringLiteral("增值税电子普通发票")}, RenderedText::chineseFamily, 48, QSize(700, 300))
        .save(root + QStringLiteral("/chinese.png"));
    RenderedText::page({QStringLiteral("INVOICE No. 2024-118")}, RenderedText::latinFamily, 44, QSize(700, 300))
        .save(root + QStringLiteral("/english.png"));
    RenderedText::page({QStringLiteral("Weekend hiking photos")}, RenderedText::latinFamily, 44, QSize(700, 300))
        .save(root + QStringLiteral("/plain.png"));
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    Loader loader(index);
    const auto batch = loader.sceneAssets(AlbumSceneFilter::documents, 0, 10);
    EXPECT_EQ(batch.attemptedCount, 3);
    EXPECT_EQ(photoSceneScanIdsOf(batch.values),
        (QSet<QString> {QStringLiteral("chinese.png"), QStringLiteral("english.png")}));
    // Text that was read but holds no keyword, as in plain.png, is a miss and not an unreadable
    // image.
    EXPECT_TRUE(batch.unreadableIDs.isEmpty());
}

TEST(PhotoSceneScanTest, LongVideoIsWalkedButNotAnswered)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    QDir().mkpath(root);
    PhotoLibraryFixture::writeVideo(root + QStringLiteral("/long.mp4"), 7);
    PhotoLibraryFixture::writeVideo(root + QStringLiteral("/short.mp4"), 2);
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    Loader loader(index);
    // The long video is part of the count and of the progress total, and is dropped only from the
    // values. Offsets into the count therefore stay valid while paging.
    EXPECT_EQ(loader.sceneAssetCount(AlbumSceneFilter::shortVideos), 2);
    std::vector<std::pair<int, int>> calls;
    const auto batch = loader.sceneAssets(
        AlbumSceneFilter::shortVideos, 0, 10, [&](int processed, int total) { calls.emplace_back(processed, total); });
    EXPECT_EQ(batch.attemptedCount, 2);
    ASSERT_EQ(batch.values.size(), 1u);
    EXPECT_EQ(batch.values.front().id, QStringLiteral("short.mp4"));
    EXPECT_EQ(batch.values.front().mediaKind, PhotoMediaKind::video);
    EXPECT_GT(batch.values.front().byteCount, 0);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> {{1, 2}, {2, 2}}));
}

// The caller must be able to tell "no document here" from "could not look", so a failed
// recognition lists the images as unreadable.
TEST(PhotoSceneScanTest, WithoutRecognitionDataImagesAreUnreadableNotMisses)
{
    SceneLibrary library(3, {});
    QTemporaryDir noData;
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", QFile::encodeName(noData.path() + QLatin1Char('/')));
    Loader loader(*library.index);
    const auto batch = loader.sceneAssets(AlbumSceneFilter::documents, 0, 10);
    // The variable belongs to the whole process, so it is put back before the checks. A null array
    // means it was not set at all, which differs from being set to nothing.
    if (saved.isNull())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", saved);
    EXPECT_EQ(batch.attemptedCount, 3);
    EXPECT_TRUE(batch.values.empty());
    EXPECT_EQ(batch.unreadableIDs.size(), 3);
}
