/*
 * Checks how scan progress and scan results are kept as JSON files, two per task, in a folder of
 * the test's own. Some tests write the files by hand and let PhotoLibraryScanProgressStore read
 * them, which fixes the accepted format; others save through the store and compare the bytes or
 * read the values back. Both kinds also look at the folder afterwards, because when files are
 * kept, removed or left untouched is part of the behaviour. The store shares nothing between
 * tests, as each one has a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <limits>

#include "shared/photolibrary/AlbumSceneAsset.h"
#include "shared/photolibrary/BurstPhotoGroup.h"
#include "shared/photolibrary/PhotoLibraryScanProgressStore.h"
#include "shared/photolibrary/PhotoLibraryTestValues.h"

using namespace PhotoLibraryTestValues;

namespace {

constexpr auto photoLibraryScanProgressStoreTask = PhotoLibraryScanTask::blurryPhotos;

// A store over a temporary folder that disappears with the object, plus raw access to the files so
// that a test can go around the store.
class ScanFolder
{
public:
    ScanFolder()
        : m_store(m_folder.path())
    { }

    const PhotoLibraryScanProgressStore &store() const { return m_store; }

    QString path(const QString &name) const { return QDir(m_folder.path()).filePath(name); }
    // The file names are spelled out and not taken from the store, so a change of naming that
    // would orphan saved scans makes these tests fail.
    QString progressPath() const { return path(QStringLiteral("photo-library-scan-progress.blurryPhotos")); }
    QString resultPath() const { return path(QStringLiteral("photo-library-scan-progress.blurryPhotos.result")); }

    // Returns void because gtest's ASSERT macros can only be used in functions that do.
    void put(const QString &filePath, const QByteArray &bytes) const
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file and an empty one both give an empty array; use QFile::exists where the
    // difference matters.
    QByteArray contents(const QString &filePath) const
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Must stay declared before m_store, whose initialiser calls m_folder.path(); members are
    // constructed in the order of declaration.
    QTemporaryDir m_folder;
    PhotoLibraryScanProgressStore m_store;
};

// The progress of a scan that has not begun. The empty set and the false are actual values; a
// field absent from the stored JSON is std::nullopt instead and does not compare equal to them.
PhotoLibraryScanProgress fresh(qint64 total)
{
    return {total, 0, false, QSet<QString>(), false};
}

} // namespace

// Decides when stored progress is resumed and when it is thrown away. With 40 of 100 stored, a
// library of 120 resumes as 40 of 120 without new items but restarts with them, and a library that
// shrank to 90 restarts either way. A finished scan of 100 is kept as 100 of 100 unless new items
// are wanted.
TEST(PhotoLibraryScanProgressStoreTest, Progress)
{
    const QByteArray fullyScanned = R"({"totalCount":100,"processedCount":100,"started":true,"unreadable":[]})";
    const QByteArray partway
        = R"({"totalCount":100,"processedCount":40,"started":true,"unreadable":[],"failed":false})";
    // More processed than exist: it is read back as 100 of 100.
    const QByteArray beyond = R"({"totalCount":100,"processedCount":150,"started":true,"unreadable":[]})";
    // A started scan without its list of unreadable assets cannot be resumed, so it is discarded
    // even when the total is unchanged.
    const QByteArray withoutUnreadable = R"({"totalCount":100,"processedCount":40,"started":true})";
    const QByteArray notStarted = R"({"totalCount":100,"processedCount":0})";
    const struct
    {
        const char *name;
        std::optional<QByteArray> stored;
        qint64 total;
        bool includingNewItems;
        PhotoLibraryScanProgress expected;
        // Whether reading the progress also deletes the files. Text that cannot be parsed gives
        // fresh progress too, but its file stays.
        bool removed;
    } cases[] = {
        {"nothing stored", std::nullopt, 120, true, fresh(120), false},
        {"a negative total", std::nullopt, -3, false, fresh(0), false},
        {"done, restored", fullyScanned, 120, false, {100, 100, true, QSet<QString>(), std::nullopt}, false},
        {"done, new items", fullyScanned, 120, true, fresh(120), true},
        {"partway, restored", partway, 120, false, {120, 40, true, QSet<QString>(), false}, false},
        {"partway, new items", partway, 120, true, fresh(120), true},
        {"partway, shrank", partway, 90, false, fresh(90), true},
        {"partway, shrank, new items", partway, 90, true, fresh(90), true},
        {"partway, unchanged", partway, 100, true, {100, 40, true, QSet<QString>(), false}, false},
        {"beyond the total", beyond, 100, true, {100, 100, true, QSet<QString>(), std::nullopt}, false},
        {"without unreadable", withoutUnreadable, 120, false, fresh(120), true},
        {"without unreadable, unchanged", withoutUnreadable, 100, true, fresh(100), true},
        {"not started", notStarted, 100, false, {100, 0, false, std::nullopt, std::nullopt}, false},
        {"not started, new items", notStarted, 100, true, {100, 0, false, std::nullopt, std::nullopt}, false},
        {"not JSON", QByteArray("{\"totalCount\":"), 120, true, fresh(120), false},
        {"missing processed count", QByteArray(R"({"totalCount":100})"), 120, true, fresh(120), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanFolder folder;
        if (c.stored)
            folder.put(folder.progressPath(), *c.stored);
        // Present in every case, so that the removal of the result along with the progress can be
        // observed.
        folder.put(folder.resultPath(), "[]");
        EXPECT_EQ(folder.store().progress(photoLibraryScanProgressStoreTask, c.total, c.includingNewItems), c.expected);
        EXPECT_EQ(QFile::exists(folder.resultPath()), !c.removed);
        EXPECT_EQ(QFile::exists(folder.progressPath()), c.stored && !c.removed);
        // Reading does not rewrite the file: in the case beyond the total, the caller gets 100
        // while the file still says 150.
        if (c.stored && !c.removed) {
            EXPECT_EQ(folder.contents(folder.progressPath()), *c.stored);
        }
    }
}

// Complete means all processed, started, nothing unreadable and not failed. When started is absent
// it follows from the count: 10 of 10 passes, whereas 0 of 0 passes only if started is explicitly
// true.
TEST(PhotoLibraryScanProgressStoreTest, FullyAnalyzed)
{
    const struct
    {
        const char *name;
        PhotoLibraryScanProgress progress;
        bool expected;
    } cases[] = {
        {"done, optionals absent", {10, 10, std::nullopt, std::nullopt, std::nullopt}, true},
        {"nothing to do, not started", {0, 0, std::nullopt, std::nullopt, std::nullopt}, false},
        {"nothing to do, started", {0, 0, true, std::nullopt, std::nullopt}, true},
        {"done, not started", {10, 10, false, std::nullopt, std::nullopt}, false},
        {"partway", {10, 9, true, QSet<QString>(), false}, false},
        {"an unreadable asset", {10, 10, true, QSet<QString> {QStringLiteral("x")}, false}, false},
        {"failed", {10, 10, true, QSet<QString>(), true}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.progress.isFullyAnalyzed(), c.expected);
    }
}

TEST(PhotoLibraryScanProgressStoreTest, SavesReadsAndResets)
{
    const ScanFolder folder;
    const PhotoLibraryScanProgress progress {
        120, 50, true, QSet<QString> {QStringLiteral("b"), QStringLiteral("a")}, std::nullopt};
    folder.store().save(progress, photoLibraryScanProgressStoreTask);
    // The exact bytes are fixed: the keys and the unreadable identifiers are sorted, although a
    // QSet has no order of its own, and the absent failed flag is left out.
    EXPECT_EQ(folder.contents(folder.progressPath()),
        QByteArray(R"({"processedCount":50,"started":true,"totalCount":120,"unreadable":["a","b"]})"));
    // The total matches the stored 120, so the progress is kept even though new items are
    // included.
    EXPECT_EQ(folder.store().progress(photoLibraryScanProgressStoreTask, 120, true), progress);

    PhotoQualityCandidate candidate = scored("photo", 0.01, 0.2, 0.3);
    // Given a date so that the round trip covers the optional field as well.
    candidate.creationDate = at(0);
    folder.store().saveResult(std::vector {candidate}, photoLibraryScanProgressStoreTask);
    EXPECT_EQ(folder.store().result<PhotoQualityCandidate>(photoLibraryScanProgressStoreTask), std::vector {candidate});
    // The wrong type of element does not read.
    EXPECT_FALSE(folder.store().result<BurstPhotoGroup>(photoLibraryScanProgressStoreTask).has_value());

    // Other tasks keep their own files.
    const auto similar = PhotoLibraryScanTask::similarPhotos;
    folder.store().saveResult(std::vector {candidate}, similar);
    folder.store().reset(photoLibraryScanProgressStoreTask);
    EXPECT_FALSE(QFile::exists(folder.progressPath()));
    EXPECT_FALSE(QFile::exists(folder.resultPath()));
    EXPECT_FALSE(folder.store().result<PhotoQualityCandidate>(photoLibraryScanProgressStoreTask).has_value());
    EXPECT_EQ(folder.store().progress(photoLibraryScanProgressStoreTask, 7, false), fresh(7));
    EXPECT_TRUE(folder.store().result<PhotoQualityCandidate>(similar).has_value());
    // Exactly one file remains, which shows that reset removed both files of its own task and
    // nothing else.
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files),
        QStringList {QStringLiteral("photo-library-scan-progress.similarPhotos.result")});
}

TEST(PhotoLibraryScanProgressStoreTest, ResultsOfEveryKind)
{
    const ScanFolder folder;
    PhotoLibraryCandidate similar = candidate("s", 0, fingerprint(0xff00), 10);
    similar.mediaKind = PhotoMediaKind::photo;
    // The second candidate has neither date nor fingerprint, so absent optionals are written and
    // read as well.
    folder.store().saveResult(
        std::vector {similar, candidate("t", std::nullopt, std::nullopt)}, PhotoLibraryScanTask::similarPhotos);
    EXPECT_EQ(folder.store().result<PhotoLibraryCandidate>(PhotoLibraryScanTask::similarPhotos)->size(), 2U);

    const BurstPhotoGroup burst = BurstPhotoGroup::make(
        {scored("a", 0.1, 0), scored("b", 0.2, 0)}, QStringLiteral("b"), BurstPhotoGroupSource::rapidShots);
    folder.store().saveResult(std::vector {burst}, PhotoLibraryScanTask::rapidBurstPhotos);
    EXPECT_EQ(folder.store().result<BurstPhotoGroup>(PhotoLibraryScanTask::rapidBurstPhotos), std::vector {burst});

    AlbumSceneAsset scene;
    scene.id = QStringLiteral("video");
    scene.mediaKind = PhotoMediaKind::video;
    scene.isScreenRecording = true;
    folder.store().saveResult(std::vector {scene}, PhotoLibraryScanTask::screenRecordings);
    EXPECT_EQ(folder.store().result<AlbumSceneAsset>(PhotoLibraryScanTask::screenRecordings), std::vector {scene});
}

TEST(PhotoLibraryScanProgressStoreTest, UnreadableResultsReadAsNoneAndStay)
{
    const ScanFolder folder;
    // The second element lacks byteCount. One such element makes the whole list unreadable; the
    // first is not returned alone.
    const QByteArray oneBadElement
        = R"([{"assetID":"a","byteCount":1,"score":{"sharpness":0.1,"exposure":0,"recommendation":"建议检查"}},)"
          R"({"assetID":"b","score":{"sharpness":0.1,"exposure":0,"recommendation":"建议检查"}}])";
    // The last sample is valid JSON but an object where an array is needed.
    for (const QByteArray &stored : {oneBadElement, QByteArray("not json"), QByteArray("{}")}) {
        SCOPED_TRACE(stored.toStdString());
        folder.put(folder.resultPath(), stored);
        EXPECT_FALSE(folder.store().result<PhotoQualityCandidate>(photoLibraryScanProgressStoreTask).has_value());
        EXPECT_EQ(folder.contents(folder.resultPath()), stored);
    }
    // An empty list is a valid result and is kept apart from having none.
    folder.put(folder.resultPath(), "[]");
    EXPECT_EQ(folder.store().result<PhotoQualityCandidate>(photoLibraryScanProgressStoreTask),
        std::vector<PhotoQualityCandidate>());
}

TEST(PhotoLibraryScanProgressStoreTest, ValuesThatCannotBeEncodedAreNotStored)
{
    const ScanFolder folder;
    const PhotoQualityCandidate kept = scored("kept", 0.1, 0);
    folder.store().saveResult(std::vector {kept}, photoLibraryScanProgressStoreTask);
    const QByteArray before = folder.contents(folder.resultPath());
    // JSON has no notation for infinity, so this score cannot be written.
    PhotoQualityCandidate broken = scored("broken", std::numeric_limits<double>::infinity(), 0);
    // The list also holds an element that could be encoded, yet nothing of it is saved: the
    // earlier result stays byte for byte.
    folder.store().saveResult(std::vector {kept, broken}, photoLibraryScanProgressStoreTask);
    EXPECT_EQ(folder.contents(folder.resultPath()), before);
    // Only whole files are ever in the folder: nothing was left behind by the refused write.
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files).size(), 1);
}

TEST(PhotoLibraryScanProgressStoreTest, CreatesItsFolderWhenFirstWriting)
{
    const QTemporaryDir parent;
    const QString folder = QDir(parent.path()).filePath(QStringLiteral("nested/scans"));
    const PhotoLibraryScanProgressStore store(folder);
    // Reading before the folder exists gives fresh progress and is no error.
    EXPECT_EQ(store.progress(photoLibraryScanProgressStoreTask, 5, true), fresh(5));
    // Both missing levels, nested and scans, have to be created by this write.
    store.save(fresh(5), photoLibraryScanProgressStoreTask);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("photo-library-scan-progress.blurryPhotos"))));
    EXPECT_TRUE(PhotoLibraryScanProgressStore::standardFolder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}
