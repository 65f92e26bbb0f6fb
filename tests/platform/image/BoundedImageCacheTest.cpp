// The byte-bounded picture cache: what stays after a series of insertions and uses.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/BoundedImageCache.h"

namespace {

// A 10 x 10 picture of 400 bytes.
QImage boundedCachePicture()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

TEST(BoundedImageCache, KeepsTheMostRecentlyUsedWithinItsBudget)
{
    const struct
    {
        const char *name;
        qint64 budget;
        // "+k" inserts k, "?k" uses k, "-k" removes k.
        std::vector<std::string> steps;
        std::vector<int> kept;
    } cases[] = {
        {"under the budget", 1600, {"+1", "+2", "+3"}, {1, 2, 3}},
        {"the oldest goes first", 1600, {"+1", "+2", "+3", "+4", "+5"}, {2, 3, 4, 5}},
        {"a use makes it recent", 1600, {"+1", "+2", "+3", "+4", "?1", "+5"}, {1, 3, 4, 5}},
        {"a new picture replaces the old one", 1600, {"+1", "+2", "+3", "+1", "+4", "+5"}, {1, 3, 4, 5}},
        {"a removed one frees its room", 1600, {"+1", "+2", "+3", "+4", "-2", "+5"}, {1, 3, 4, 5}},
        {"a quarter of the budget is kept", 1600, {"+1"}, {1}},
        {"past a quarter of the budget is refused", 1599, {"+1", "+2"}, {}},
    };
    for (const auto &c : cases) {
        BoundedImageCache<int> cache(c.budget);
        for (const std::string &step : c.steps) {
            const int key = std::stoi(step.substr(1));
            if (step[0] == '+')
                cache.insert(key, boundedCachePicture());
            else if (step[0] == '?')
                cache.value(key);
            else
                cache.remove(key);
        }
        std::vector<int> kept;
        for (int key = 0; key < 10; ++key) {
            if (cache.contains(key))
                kept.push_back(key);
            EXPECT_EQ(cache.peek(key).isNull(), !cache.contains(key)) << c.name;
        }
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(cache.bytes(), qint64(kept.size()) * 400) << c.name;
        EXPECT_EQ(cache.count(), int(kept.size())) << c.name;
    }
}

TEST(BoundedImageCache, ANullPictureIsNotKeptAndClearingFreesEverything)
{
    BoundedImageCache<QString> cache(4000);
    cache.insert(QStringLiteral("a"), boundedCachePicture());
    cache.insert(QStringLiteral("a"), QImage());
    EXPECT_FALSE(cache.contains(QStringLiteral("a")));
    cache.insert(QStringLiteral("b"), boundedCachePicture());
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_TRUE(cache.value(QStringLiteral("b")).isNull());
}

} // namespace
