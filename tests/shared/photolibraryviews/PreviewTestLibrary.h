#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "platform/photos/PhotoLibraryIndex.h"

// The folder library the preview states are tested on, with its index: stills "a.jpg" and
// "b.jpg", the Live Photo "live.jpg" with "live.mov", "plain.jpg" without a pair, the two-second
// "clip.mp4" and "broken.mp4", which is no video.
class PreviewTestLibrary
{
public:
    PreviewTestLibrary()
    {
        EXPECT_TRUE(m_dir.isValid());
        const QString root = path({});
        EXPECT_TRUE(QDir().mkpath(root));
        for (const char *name : {"a.jpg", "b.jpg", "live.jpg", "plain.jpg"})
            PhotoLibraryFixture::writeImage(path(QString::fromUtf8(name)));
        PhotoLibraryFixture::writeVideo(path(QStringLiteral("live.mov")), 1);
        PhotoLibraryFixture::writeVideo(path(QStringLiteral("clip.mp4")), 2);
        QFile broken(path(QStringLiteral("broken.mp4")));
        EXPECT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        m_index = std::make_unique<PhotoLibraryIndex>(root, m_dir.filePath(QStringLiteral("index.sqlite")));
        m_index->refresh();
    }

    // The file of `name` in the library.
    QString path(const QString &name) const { return m_dir.filePath(QStringLiteral("library/") + name); }
    PhotoLibraryIndex &index() const { return *m_index; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PhotoLibraryIndex> m_index;
};

// A test over a fresh PreviewTestLibrary.
class PreviewTestLibraryTest : public ::testing::Test
{
protected:
    PreviewTestLibrary library;
    PhotoLibraryIndex &index = library.index();
};
