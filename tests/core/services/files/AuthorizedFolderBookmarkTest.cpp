// The cleaning tools' folder bookmark in the settings, over folders made by the test.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/services/files/AuthorizedFolderBookmark.h"
#include "platform/settings/Settings.h"

// The steps share one stored bookmark in Settings::standard(), so their order matters. The clear
// at the start covers an earlier run that ended at a failed ASSERT and never reached the closing
// clear.
TEST(AuthorizedFolderBookmark, SavesLoadsRenewsAndForgetsNothingWhenTheFolderIsGone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir::cleanPath(dir.filePath(QStringLiteral("Picked")));
    const QString keeper = QDir::cleanPath(dir.filePath(QStringLiteral("Keeper")));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(keeper));
    AuthorizedFolderBookmark::clearSavedBookmark();
    EXPECT_EQ(AuthorizedFolderBookmark::loadSavedBookmark(), std::nullopt);
    ASSERT_TRUE(AuthorizedFolderBookmark::saveBookmark(folder));
    EXPECT_EQ(Settings::standard().string(AuthorizedFolderBookmark::bookmarkPathKey), folder);
    EXPECT_EQ(AuthorizedFolderBookmark::loadSavedBookmark(), folder);

    // Another folder at the same path: the bookmark is renewed.
    const QByteArray before = Settings::standard().value(AuthorizedFolderBookmark::bookmarkDefaultsKey).toByteArray();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Keeper was made while Picked still existed, so the two have different inodes. Making a new
    // folder after the removal could reuse the freed inode, and the bookmark might then come out
    // unchanged.
    ASSERT_TRUE(QDir().rename(keeper, folder));
    EXPECT_EQ(AuthorizedFolderBookmark::loadSavedBookmark(), folder);
    const QByteArray after = Settings::standard().value(AuthorizedFolderBookmark::bookmarkDefaultsKey).toByteArray();
    EXPECT_NE(after, before);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The inode is compared as text, since a JSON number read as a double is exact only up to
    // 2^53.
    EXPECT_EQ(QJsonDocument::fromJson(after).object().value(QStringLiteral("inode")).toString(),
        QString::number(info.st_ino));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(AuthorizedFolderBookmark::loadSavedBookmark(), std::nullopt);
    // A load that finds no folder returns nullopt but leaves the stored entry in place;
    // clearSavedBookmark is what removes it.
    EXPECT_TRUE(Settings::standard().contains(AuthorizedFolderBookmark::bookmarkDefaultsKey));
    EXPECT_FALSE(AuthorizedFolderBookmark::saveBookmark(folder));
    AuthorizedFolderBookmark::clearSavedBookmark();
    EXPECT_FALSE(Settings::standard().contains(AuthorizedFolderBookmark::bookmarkPathKey));
}
