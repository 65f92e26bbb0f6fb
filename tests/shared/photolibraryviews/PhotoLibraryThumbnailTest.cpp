// The library thumbnail over a folder library, its answers scripted by the test.
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "support/TestEnvironment.h"

namespace {

// One solid colour fills the image, so the single pixel at (0, 0) is enough to tell which of
// several answers a view has stored.
QImage photoLibraryThumbnailFilled(Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// These two maps differ in the degraded flag alone. True marks a provisional picture with a better
// one to follow, and false marks the final one.
const QVariantMap photoLibraryThumbnailDegraded {{PhotoImageManager::degradedKey, true}};
const QVariantMap photoLibraryThumbnailFinal {{PhotoImageManager::degradedKey, false}};

// Requests are kept until the test answers them.
struct ThumbnailScript
{
    // The handler is kept after it has been called, so a test can answer one request several
    // times, or answer it after it was cancelled.
    struct Pending
    {
        QString path;
        PhotoImageManager::ResultHandler handler;
    };
    // Entries are appended and not removed, so the request with id n stays at position n - 1 for
    // the whole test.
    QList<Pending> pending;
    QList<std::int32_t> cancelled;

    // Both lambdas hold a pointer to this script, so it must outlive the view they are given to.
    // As a fixture member it does, because the views are locals of the test bodies.
    PhotoLibraryThumbnail::Requests requests()
    {
        return {[this](const QString &path, QSize, PhotoImageManager::ResultHandler handler) {
                    pending.append({path, std::move(handler)});
                    // The size is taken after the append, so ids start at 1. The first request
                    // sits at pending[0] and shows up as 1 in the cancelled list.
                    return std::int32_t(pending.size());
                },
            [this](std::int32_t id) { cancelled.append(id); }};
    }
};

class PhotoLibraryThumbnailTest : public ::testing::Test
{
protected:
    // The picture live.jpg and the movie live.mov share a base name, which makes them a live
    // photo, while a.jpg has no movie beside it. The index database lies outside the library
    // folder, and the refresh has to run before a test looks up an identifier.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("library"));
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/a.jpg"));
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/live.jpg"));
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/live.mov"), 1);
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
    }

    // Members are destroyed in reverse order, so the index goes before the temporary folder that
    // holds its database is deleted.
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<PhotoLibraryIndex> index;
    ThumbnailScript script;
};

} // namespace

// The gate lets a request finish once. Provisional answers do not use up that one chance, but the
// first final answer does, and a second final answer is refused.
TEST(PhotoLibraryThumbnailRequestGate, ResumesOnTheFirstFinalAnswerOnly)
{
    struct Case
    {
        const char *name;
        // Pointers are used so that a null entry can stand for an answer that came without info,
        // which counts as final.
        QList<const QVariantMap *> answers;
        QList<bool> expected;
    };
    // A QVariant holding the text "true" would convert to a true boolean. The gate must look at
    // the stored type as well, and treat this flag as not degraded.
    const QVariantMap notABoolean {{PhotoImageManager::degradedKey, QStringLiteral("true")}};
    const QList<Case> cases = {
        {"degraded then final", {&photoLibraryThumbnailDegraded, &photoLibraryThumbnailFinal}, {false, true}},
        {"two finals", {&photoLibraryThumbnailFinal, &photoLibraryThumbnailFinal}, {true, false}},
        {"non-boolean flag", {&notABoolean}, {true}},
        {"no info", {nullptr, nullptr}, {true, false}},
    };
    for (const Case &c : cases) {
        // The gate remembers that it has resumed, so each case needs a new one.
        PhotoLibraryThumbnailRequestGate gate;
        QList<bool> got;
        for (const QVariantMap *info : c.answers)
            got.append(gate.shouldResume(info));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(PhotoLibraryThumbnailTest, StoresOnlyTheFirstFinalImage)
{
    PhotoLibraryThumbnail view(*index, QStringLiteral("a.jpg"), QSize(60, 60), PhotoLibraryThumbnail::ContentMode::fill,
        true, nullptr, script.requests());
    view.show();
    ASSERT_EQ(script.pending.size(), 1);
    EXPECT_TRUE(script.pending[0].path.endsWith(QStringLiteral("/library/a.jpg")));
    script.pending[0].handler(photoLibraryThumbnailFilled(Qt::red), photoLibraryThumbnailDegraded);
    // The provisional red picture is not stored, so the view is still empty when the blue one
    // arrives.
    EXPECT_TRUE(view.image().isNull());
    script.pending[0].handler(photoLibraryThumbnailFilled(Qt::blue), photoLibraryThumbnailFinal);
    script.pending[0].handler(photoLibraryThumbnailFilled(Qt::green), photoLibraryThumbnailFinal);
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(view.isLivePhoto());
}

TEST_F(PhotoLibraryThumbnailTest, AnIdentifierChangeCancelsReloadsAndClearsTheBadge)
{
    PhotoLibraryThumbnail view(*index, QStringLiteral("live.jpg"), QSize(60, 60),
        PhotoLibraryThumbnail::ContentMode::fit, true, nullptr, script.requests());
    view.show();
    EXPECT_TRUE(view.isBadgeShown());
    ASSERT_EQ(script.pending.size(), 1);

    view.setIdentifier(QStringLiteral("a.jpg"));
    // The first request was still unanswered when the identifier changed, so its id 1 is cancelled
    // before the second is counted.
    EXPECT_EQ(script.cancelled, QList<std::int32_t> {1});
    ASSERT_EQ(script.pending.size(), 2);
    EXPECT_TRUE(script.pending[1].path.endsWith(QStringLiteral("/a.jpg")));
    EXPECT_FALSE(view.isLivePhoto());
    // The old request's late answer is dropped.
    script.pending[0].handler(photoLibraryThumbnailFilled(Qt::red), photoLibraryThumbnailFinal);
    EXPECT_TRUE(view.image().isNull());
    script.pending[1].handler(photoLibraryThumbnailFilled(Qt::blue), photoLibraryThumbnailFinal);
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue));

    // No file stands behind this identifier. The old picture must go all the same, and the count
    // stays at 2 because nothing is requested.
    view.setIdentifier(QStringLiteral("gone.jpg"));
    EXPECT_TRUE(view.image().isNull());
    EXPECT_EQ(script.pending.size(), 2);
    view.hide();
}

TEST_F(PhotoLibraryThumbnailTest, NoBadgeWhenTheBadgeIsOff)
{
    PhotoLibraryThumbnail view(*index, QStringLiteral("live.jpg"), QSize(60, 60),
        PhotoLibraryThumbnail::ContentMode::fill, false, nullptr, script.requests());
    view.show();
    // Switching the badge off affects its display alone; the view still recognises the live photo.
    EXPECT_TRUE(view.isLivePhoto());
    EXPECT_FALSE(view.isBadgeShown());
    view.hide();
    // The request was never answered, so hiding the view cancels it.
    EXPECT_EQ(script.cancelled, QList<std::int32_t> {1});
}

TEST_F(PhotoLibraryThumbnailTest, LoadsARealImageThroughTheStandardManager)
{
    // No scripted requests are passed here, so the picture comes through the real image manager
    // and the test has to wait for it in the event loop.
    PhotoLibraryThumbnail view(
        *index, QStringLiteral("a.jpg"), QSize(32, 32), PhotoLibraryThumbnail::ContentMode::fill, true);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.image().isNull(); }, TestEnvironment::eventWaitMs));
}

TEST_F(PhotoLibraryThumbnailTest, AHiddenThumbnailLeavesItsPictureToTheSharedCacheAlone)
{
    PhotoLibraryThumbnail view(*index, QStringLiteral("a.jpg"), QSize(60, 60), PhotoLibraryThumbnail::ContentMode::fill,
        false, nullptr, script.requests());
    view.show();
    ASSERT_EQ(script.pending.size(), 1);
    script.pending[0].handler(photoLibraryThumbnailFilled(Qt::blue), photoLibraryThumbnailFinal);
    // The key is built from the resolved path and the requested size. Both must match what the
    // view asked for, 60 by 60 here, or the lookup misses.
    const QString key = PhotoThumbnailCache::key(index->resolve(QStringLiteral("a.jpg")), QSize(60, 60));
    ASSERT_TRUE(PhotoThumbnailCache::shared().contains(key));
    // While shown, the view and the cache hold one picture between them.
    EXPECT_EQ(view.image().constBits(), PhotoThumbnailCache::shared().peek(key).constBits());
    view.hide();
    EXPECT_TRUE(view.image().isNull());
    view.show();
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue));
    // The count is still 1: the second showing took its picture from the shared cache without a
    // new request.
    EXPECT_EQ(script.pending.size(), 1);
}
