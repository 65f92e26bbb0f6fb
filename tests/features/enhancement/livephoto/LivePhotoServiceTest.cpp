// Taking Live Photos apart in every shape they come in (a fake item over files made by the
// test, and a folder library with its index), the size estimates and the output kinds.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/livephoto/LivePhotoExportPreview.h"
#include "features/enhancement/livephoto/LivePhotoOutput.h"
#include "features/enhancement/livephoto/LivePhotoService.h"
#include "features/enhancement/livephoto/LivePhotoToolState.h"
#include "features/enhancement/livephoto/LivePhotoTransferImport.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "FileDigest.h"
#include "support/TestClips.h"

namespace {

using Type = LivePhotoResource::Type;
using Format = LivePhotoExportFormat;

// A picked item that comes in the shapes the test gives it.
struct FakeItem final : LivePhotoPickerItem
{
    // An unset field means that the item does not offer that shape. The tests below fix part of
    // the order in which shapes are tried: the bundle before the Live Photo, and the movie before
    // the identifier.
    std::optional<QString> bundle;
    std::optional<std::vector<LivePhotoResource>> livePhoto;
    std::optional<QString> movie;
    std::optional<QByteArray> data;
    std::optional<QString> identifier;

    std::optional<QString> loadBundle() override { return bundle; }
    std::optional<std::vector<LivePhotoResource>> loadLivePhoto() override { return livePhoto; }
    std::optional<QString> loadMovie() override { return movie; }
    std::optional<QByteArray> loadData() override { return data; }
    std::optional<QString> itemIdentifier() const override { return identifier; }
};

// Checks the estimate for each output kind, then input that has no usable size: zero, NaN,
// infinity and overflow.
TEST(LivePhotoExportPreview, EstimatesPerOutputKind)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        LivePhotoExportPreview preview;
        Format format;
        qint64 bytes;
    };
    // The GIF rows share one rate: 663,552 is 640 x 360 x 3 x 0.96 and 184,320 is 320 x 240 x 2.5
    // x 0.96, so the large picture is reduced and the small one is not enlarged. A frame comes to
    // 1920 x 1080 x 0.28 = 580,608, but never more than the still's own bytes, hence 2,000. GIF
    // and frame estimates do not fall below 1, while a video reports its movie's bytes as they
    // are, even 0. A result beyond 64 bits stops at the largest qint64.
    const Case cases[] = {
        {"1080p GIF", {3, {1920, 1080}, 900'000, 5'000'000}, Format::gif, 663'552},
        {"1080p frame under the still", {3, {1920, 1080}, 900'000, 5'000'000}, Format::frame, 580'608},
        {"1080p frame over the still", {3, {1920, 1080}, 2'000, 5'000'000}, Format::frame, 2'000},
        {"small GIF keeps its scale", {2.5, {320, 240}, 1, 1}, Format::gif, 184'320},
        {"video is the movie", {3, {1920, 1080}, 1, 5'000'000}, Format::video, 5'000'000},
        {"no still bytes", {3, {1920, 1080}, 0, 1}, Format::frame, 1},
        {"no dimensions", {3, {0, 0}, 10, 10}, Format::gif, 1},
        {"no movie bytes", {3, {10, 10}, 10, 0}, Format::video, 0},
        {"NaN duration", {nan, {640, 480}, 10, 10}, Format::gif, 1},
        {"infinite size", {3, {infinity, 480}, 10, 10}, Format::frame, 1},
        {"beyond 64 bits", {1e300, {640, 480}, 10, 10}, Format::gif, std::numeric_limits<qint64>::max()},
    };
    for (const Case &given : cases)
        EXPECT_EQ(given.preview.estimatedBytes(given.format), given.bytes) << given.name;
}

// Fractions are cut off, not rounded, so 59.9 stays at 0:59. Minutes run on past the hour: 3725 =
// 62 * 60 + 5 gives 62:05.
TEST(LivePhotoToolState, FormatsWholeMinutesAndSeconds)
{
    const std::pair<double, const char *> cases[]
        = {{0, "0:00"}, {2.9, "0:02"}, {59.9, "0:59"}, {60, "1:00"}, {61.5, "1:01"}, {3725, "62:05"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(LivePhotoToolState::format(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(LivePhotoOutput, RawValuesAndTitleKeys)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    // The raw value is the Simplified Chinese text whatever language the application runs in, so
    // the expected string is looked up with an explicit locale.
    EXPECT_EQ(LivePhotoOutputs::rawValue(LivePhotoOutput::gif),
        AppLocalization::string(QStringLiteral("live-photo.output-raw.gif"), chinese));
    // The title key carries the raw value, space included.
    EXPECT_EQ(QStringLiteral("live-photo.output.") + LivePhotoOutputs::rawValue(LivePhotoOutput::gif),
        QStringLiteral("live-photo.output.转 GIF"));
    // Each output must survive the trip to its raw value and back, and must have a title in the
    // English table. A new output without that entry fails here.
    for (const LivePhotoOutput output : LivePhotoOutputs::allCases()) {
        EXPECT_EQ(LivePhotoOutputs::fromRawValue(LivePhotoOutputs::rawValue(output)), output);
        EXPECT_TRUE(AppLocalization::tableKeys(QStringLiteral("en"))
                        .contains(QStringLiteral("live-photo.output.") + LivePhotoOutputs::rawValue(output)));
    }
    // The enumerator's name is not a raw value.
    EXPECT_FALSE(LivePhotoOutputs::fromRawValue(QStringLiteral("gif")));
}

// Gives each test a real short movie and a real still in one temporary folder, a service rooted in
// that folder, and an exporter that writes to a second one, so sources and results never mix.
class LivePhotoComponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sources.isValid() && outputs.isValid());
        movie = TestClips::clip(sources.path(), QStringLiteral("clip.mov"), {.frames = 8, .tone = false});
        ASSERT_FALSE(movie.isEmpty());
        still = sources.filePath(QStringLiteral("still.jpg"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(still));
    }

    // Builds a bundle folder from copies of the two sample files. The suffix alone decides: mov
    // and mp4 in any case get the movie, any other name gets the still, so IMG.HEIC really holds
    // JPEG data. QFile::copy does not overwrite, so using the same folder and file names twice in
    // a test fails.
    QString folder(const QString &name, const QStringList &files)
    {
        const QString path = sources.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        for (const QString &file : files) {
            const QString source = QFileInfo(file).suffix().compare(QStringLiteral("mov"), Qt::CaseInsensitive) == 0
                    || QFileInfo(file).suffix().compare(QStringLiteral("mp4"), Qt::CaseInsensitive) == 0
                ? movie
                : still;
            EXPECT_TRUE(QFile::copy(source, QDir(path).filePath(file)));
        }
        return path;
    }

    QStringList written() const { return QDir(outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    // Both folders have to stand above the service and the exporter, whose initializers read their
    // paths; members are initialized in the order of declaration.
    QTemporaryDir sources;
    QTemporaryDir outputs;
    QString movie;
    QString still;
    LivePhotoService service {sources.path()};
    FileExportService exporter {outputs.path()};
};

TEST_F(LivePhotoComponentsTest, BundlesOfEveryKind)
{
    FakeItem upper;
    upper.bundle = folder(QStringLiteral("upper"), {QStringLiteral("IMG.HEIC"), QStringLiteral("IMG.MOV")});
    const LivePhotoComponents both = service.exportComponents(upper, exporter);
    // The suffix keeps its upper case, while the rest of the name is replaced by a prefix of the
    // service's own.
    EXPECT_TRUE(both.stillPath.endsWith(QStringLiteral(".HEIC")));
    EXPECT_TRUE(QFileInfo(both.stillPath).fileName().startsWith(QStringLiteral("live-photo-still-")));
    EXPECT_TRUE(both.pairedVideoPath.endsWith(QStringLiteral(".MOV")));
    // Equal digests show that the movie was copied byte for byte and not encoded again.
    EXPECT_EQ(fileDigest(both.pairedVideoPath), fileDigest(movie));
    EXPECT_EQ(both.stillBytes, QFileInfo(still).size());
    EXPECT_EQ(both.videoBytes, QFileInfo(movie).size());
    // No permission bits for group or others: the exported files are private to their owner.
    EXPECT_EQ(int(QFileInfo(both.pairedVideoPath).permissions() & 0x0077), 0);

    // A movie alone, in a folder or as the bundle itself: its first frame is the still.
    for (const QString &bundle : {folder(QStringLiteral("movie-only"), {QStringLiteral("a.mp4")}), movie}) {
        const std::optional<LivePhotoComponents> framed = service.extractComponents(bundle, exporter);
        ASSERT_TRUE(framed) << bundle.toStdString();
        EXPECT_TRUE(QFileInfo(framed->stillPath).fileName().startsWith(QStringLiteral("video-frame-")));
        EXPECT_FALSE(QImage(framed->stillPath).isNull());
        EXPECT_GT(framed->stillBytes, 0);
    }
    // A path that does not exist gives an empty optional here, not an exception.
    EXPECT_FALSE(service.extractComponents(sources.filePath(QStringLiteral("nothing")), exporter));

    // An image without a movie is no bundle: the Live Photo object is tried next.
    FakeItem stillOnly;
    stillOnly.bundle = folder(QStringLiteral("still-only"), {QStringLiteral("b.jpg")});
    stillOnly.livePhoto
        = {{Type::photo, QStringLiteral("IMG_1.JPG"), still}, {Type::pairedVideo, QStringLiteral("IMG_1.MOV"), movie}};
    const LivePhotoComponents fromObject = service.exportComponents(stillOnly, exporter);
    // The suffix follows the resource's original name IMG_1.JPG, not the file still.jpg that
    // supplies the bytes.
    EXPECT_TRUE(fromObject.stillPath.endsWith(QStringLiteral(".JPG")));
    EXPECT_TRUE(fromObject.pairedVideoPath.endsWith(QStringLiteral(".MOV")));
}

TEST_F(LivePhotoComponentsTest, LivePhotoResourcesPickTheFirstOfEachKind)
{
    const QString other = sources.filePath(QStringLiteral("other.png"));
    QImage(10, 10, QImage::Format_RGB32).save(other);
    // The leading resource of another type is passed over, and the full size photo wins over the
    // plain one listed after it. The names "full" and "film" have no suffix, so the defaults .jpg
    // and .mov apply, even though the chosen still is a PNG file.
    const LivePhotoComponents fullSizeFirst = service.exportComponents(
        {{Type::other, QStringLiteral("x.aae"), other}, {Type::fullSizePhoto, QStringLiteral("full"), other},
            {Type::photo, QStringLiteral("small.jpeg"), still},
            {Type::fullSizePairedVideo, QStringLiteral("film"), movie}},
        exporter);
    EXPECT_EQ(fileDigest(fullSizeFirst.stillPath), fileDigest(other));
    EXPECT_TRUE(fullSizeFirst.stillPath.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(fullSizeFirst.pairedVideoPath.endsWith(QStringLiteral(".mov")));

    // Caught by hand because EXPECT_THROW checks the type alone, and the file named in the error
    // matters too. With no identifier to name, the error says "live-photo".
    try {
        service.exportComponents({{Type::photo, QStringLiteral("a.jpg"), still}}, exporter);
        ADD_FAILURE() << "a Live Photo without its movie passed";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(QStringLiteral("live-photo")));
    }
}

TEST_F(LivePhotoComponentsTest, MoviesWithAndWithoutTheStillsBytes)
{
    FakeItem withData;
    withData.movie = movie;
    // These 11 bytes are no picture, yet they are accepted: the still's data is written as given,
    // without decoding it.
    withData.data = QByteArray("still bytes");
    const LivePhotoComponents given = service.exportComponents(withData, exporter);
    EXPECT_TRUE(given.stillPath.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(given.stillBytes, 11);
    EXPECT_TRUE(given.pairedVideoPath.endsWith(QStringLiteral(".mov")));

    // With no data for the still, a frame of the movie takes its place, as the name prefix shows.
    FakeItem withoutData;
    withoutData.movie = movie;
    const LivePhotoComponents framed = service.exportComponents(withoutData, exporter);
    EXPECT_TRUE(QFileInfo(framed.stillPath).fileName().startsWith(QStringLiteral("video-frame-")));

    // A movie that gives no frame moves on to the identifier.
    const QString junk = sources.filePath(QStringLiteral("junk.mov"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no movie");
    // Closing flushes the text to disk before the service opens the file.
    file.close();
    FakeItem broken;
    broken.movie = junk;
    // The library has no such picture, so this step fails as well. The error then names the
    // identifier, which proves that the broken movie did not end the search.
    broken.identifier = QStringLiteral("DCIM/none.jpg");
    try {
        service.exportComponents(broken, exporter);
        ADD_FAILURE() << "a broken movie passed";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(QStringLiteral("DCIM/none.jpg")));
    }

    // An item that offers nothing ends in the same error, with the general name.
    FakeItem nothing;
    try {
        service.exportComponents(nothing, exporter);
        ADD_FAILURE() << "an empty item passed";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(QStringLiteral("live-photo")));
    }
}

// An identifier is accepted when it is the relative name of an indexed still that has a movie;
// other strings are refused, even if they lead to a real file.
TEST_F(LivePhotoComponentsTest, LibraryIdentifiersResolveOnlyThroughTheIndex)
{
    ASSERT_TRUE(QFile::copy(still, sources.filePath(QStringLiteral("pair.jpg"))));
    ASSERT_TRUE(QFile::copy(movie, sources.filePath(QStringLiteral("pair.mov"))));
    ASSERT_TRUE(QFile::copy(still, sources.filePath(QStringLiteral("plain.jpg"))));
    // Runs after the copies, since the index can list just the files present when it is refreshed.
    PhotoLibraryIndex(sources.path(), PhotoLibraryIndex::standardIndexPath(sources.path())).refresh();

    const LivePhotoComponents pair = service.exportComponents(QStringLiteral("pair.jpg"), exporter);
    EXPECT_EQ(fileDigest(pair.stillPath), fileDigest(still));
    EXPECT_EQ(fileDigest(pair.pairedVideoPath), fileDigest(movie));
    // The four refusals differ: a still without a movie, a path leading out of the folder, the
    // absolute path of a valid pair, and the movie's name instead of the still's. Each error
    // repeats the identifier exactly as it was given.
    for (const QString &refused : {QStringLiteral("plain.jpg"), QStringLiteral("../x"),
             sources.filePath(QStringLiteral("pair.jpg")), QStringLiteral("pair.mov")}) {
        try {
            service.exportComponents(refused, exporter);
            ADD_FAILURE() << refused.toStdString() << " passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, ProcessingError::unreadableFile(refused));
        }
    }
}

TEST(LivePhotoTransferImport, CopiesIntoThePrivateRootAndRefusesNamelessFiles)
{
    QTemporaryDir dir;
    // The name has no suffix on purpose, so the .mov checked below must have been added by the
    // import.
    const QString movie = dir.filePath(QStringLiteral("clip"));
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie");
    file.close();
    const QString copy = LivePhotoTransferImport::importMovie(movie);
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("live-video-")));
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".mov")));
    // If there is no scratch root, the empty fallback cannot equal a real path, so the check fails
    // instead of passing unnoticed.
    EXPECT_EQ(QFileInfo(copy).absolutePath(), ScratchSpace::userRoot().value_or(QString()));
    // The copy lies outside the QTemporaryDir, which therefore does not clean it up.
    QFile::remove(copy);
    const QString bundle = LivePhotoTransferImport::importBundle(dir.path());
    EXPECT_TRUE(QFileInfo::exists(QDir(bundle).filePath(QStringLiteral("clip"))));
    // Removes the whole folder around the bundle, so it relies on that folder belonging to this
    // one import.
    QDir(QFileInfo(bundle).absolutePath()).removeRecursively();
    // All three paths lead to existing folders but end in ".", ".." or nothing. The refusal thus
    // comes from the unusable last part and not from a missing file.
    for (const QString &nameless :
        {dir.path() + QStringLiteral("/."), dir.path() + QStringLiteral("/.."), dir.path() + QLatin1Char('/')}) {
        EXPECT_THROW(LivePhotoTransferImport::importBundle(nameless), FileOperationError) << nameless.toStdString();
        EXPECT_THROW(LivePhotoTransferImport::importMovie(nameless), FileOperationError) << nameless.toStdString();
    }
}

} // namespace
