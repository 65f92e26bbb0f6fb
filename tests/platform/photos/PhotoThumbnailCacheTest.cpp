// The photo thumbnail cache the pickers and the reviews share: one budget, and what a screen
// put there leaves with it.
#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include "platform/photos/PhotoThumbnailCache.h"

namespace {

// A picture of 4 MB.
QImage sharedCachePicture()
{
    QImage image(1024, 1024, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

QString sharedCacheKey(const char *screen, int index)
{
    return PhotoThumbnailCache::key(
        QStringLiteral("/library/%1-%2.jpg").arg(QLatin1String(screen)).arg(index), {160, 160});
}

TEST(PhotoThumbnailCache, ScreensShareOneBudgetAndTakeTheirPicturesWithThem)
{
    const qint64 before = PhotoThumbnailCache::shared().bytes();
    const qint64 picture = sharedCachePicture().sizeInBytes();
    const int perScreen = int(PhotoThumbnailCache::budgetBytes / picture);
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
        EXPECT_FALSE(picker->value(sharedCacheKey("picker", perScreen - 1)).isNull());
        EXPECT_FALSE(review.value(sharedCacheKey("review", 0)).isNull());
    }
    EXPECT_TRUE(picker->value(sharedCacheKey("review", 0)).isNull());
    EXPECT_FALSE(picker->value(sharedCacheKey("picker", perScreen - 1)).isNull());
    picker.reset();
    EXPECT_EQ(PhotoThumbnailCache::shared().bytes(), before);
}

} // namespace
