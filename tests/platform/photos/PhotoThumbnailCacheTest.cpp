// The photo thumbnail cache the pickers and the reviews share: one budget, what a screen put
// there leaves with it, and fill thumbnails of any shape that keep to a few times their box.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include "platform/photos/PhotoThumbnailCache.h"
#include "platform/photos/PhotoThumbnails.h"

namespace {

// A picture of 4 MB.
QImage sharedCachePicture()
{
    // At 4 bytes a pixel this is 1024 * 1024 * 4 = 4,194,304 bytes. The tests divide the budget by
    // this size, so the picture has to stay well below the budget for several to fit.
    QImage image(1024, 1024, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

// The screen's name is part of the path, so equal indexes on two screens still give different
// keys. The same screen and index always rebuild the same key, which lets the test look a picture
// up again without storing its key.
QString sharedCacheKey(const char *screen, int index)
{
    return PhotoThumbnailCache::key(
        QStringLiteral("/library/%1-%2.jpg").arg(QLatin1String(screen)).arg(index), {160, 160});
}

TEST(PhotoThumbnailCache, ScreensShareOneBudgetAndTakeTheirPicturesWithThem)
{
    // The budget is shared by the whole process, so the end of the test is compared with this
    // starting level and not with zero.
    const qint64 before = PhotoThumbnailCache::shared().bytes();
    const qint64 picture = sharedCachePicture().sizeInBytes();
    // As many whole pictures as the budget holds, rounded down. Together the screens insert half
    // as many again: if 16 fit, the picker inserts 16 and the review 8, so about 8 of the picker's
    // have to go.
    const int perScreen = int(PhotoThumbnailCache::budgetBytes / picture);
    // Held by pointer so that the test can end the picker by hand, after the review has gone at
    // the end of its block.
    auto picker = std::make_unique<PhotoThumbnailCache>();
    {
        PhotoThumbnailCache review;
        for (int index = 0; index < perScreen; ++index)
            picker->insert(sharedCacheKey("picker", index), sharedCachePicture());
        for (int index = 0; index < perScreen / 2; ++index)
            review.insert(sharedCacheKey("review", index), sharedCachePicture());
        EXPECT_LE(PhotoThumbnailCache::shared().bytes(), PhotoThumbnailCache::budgetBytes);
        // The picker's oldest made room for the review's pictures.
        EXPECT_TRUE(picker->value(sharedCacheKey("picker", 0)).isNull());
        // Only the older part of the picker's pictures may be pushed out; its newest one stays, as
        // does the review's first.
        EXPECT_FALSE(picker->value(sharedCacheKey("picker", perScreen - 1)).isNull());
        EXPECT_FALSE(review.value(sharedCacheKey("review", 0)).isNull());
    }
    // The review was destroyed with its block: its picture can't be found any more, while the
    // picker's newest is untouched.
    EXPECT_TRUE(picker->value(sharedCacheKey("review", 0)).isNull());
    EXPECT_FALSE(picker->value(sharedCacheKey("picker", perScreen - 1)).isNull());
    picker.reset();
    EXPECT_EQ(PhotoThumbnailCache::shared().bytes(), before);
}

// A grey picture of `size` with a green square of 16 at its middle.
QImage middleMarkedPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    // The square shrinks with pictures smaller than 16. In 60000x16 it covers columns 29992 to
    // 30007, and in 8x8 it covers the whole picture.
    const int side = std::min({16, size.width(), size.height()});
    painter.fillRect(QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side), Qt::green);
    return image;
}

TEST(PhotoThumbnailCache, AFillThumbnailIsTheMiddleOfItsPictureWithinAFewBoxes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        // The very long shapes are cut to three boxes, 48 for a box of 16. 64x32 is halved to
        // 32x16, which just covers the box, and 8x8 isn't enlarged.
        QSize picture;
        QSize thumbnail;
        // For analysis, which reads the whole picture.
        QSize whole;
    } cases[] = {
        {{60000, 16}, {48, 16}, {60000, 16}},
        {{16, 60000}, {16, 48}, {16, 60000}},
        {{64, 32}, {32, 16}, {32, 16}},
        {{8, 8}, {8, 8}, {8, 8}},
    };
    PhotoThumbnailCache cache;
    for (const auto &c : cases) {
        const QString name = QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height());
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(middleMarkedPicture(c.picture).save(path, "PNG"));
        const QImage thumbnail = PhotoThumbnails::aspectFill(path, {16, 16});
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        if (c.picture.width() > 16 || c.picture.height() > 16) {
            // Green at the centre shows that the cut was taken around the middle; a piece from
            // either end of a long picture would be grey.
            EXPECT_EQ(QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)), QColor(Qt::green));
        }
        const QString key = PhotoThumbnailCache::key(path, {16, 16});
        cache.insert(key, thumbnail);
        EXPECT_FALSE(cache.value(key).isNull());
        // With the whole extent nothing is cut: 60000x16 already has the height of the box, so it
        // keeps its full size, while 64x32 is still scaled to 32x16.
        EXPECT_EQ(PhotoThumbnails::aspectFill(path, {16, 16}, PhotoThumbnails::FillExtent::whole).size(), c.whole);
    }
}

} // namespace
