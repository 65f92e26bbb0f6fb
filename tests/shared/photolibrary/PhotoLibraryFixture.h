#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/image/ImageMetadata.h"
#include "support/AppleBurstNote.h"

// Files of a folder library made by a test.
namespace PhotoLibraryFixture {

// A small JPEG (or PNG by the suffix), with EXIF entries set through exiv2.
inline void writeImage(const QString &path, const QList<QPair<QString, QString>> &exif = {},
    QColor colour = Qt::darkCyan, QSize size = QSize(64, 48))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
    if (exif.isEmpty())
        return;
    auto metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata.has_value());
    for (const auto &[key, value] : exif)
        ASSERT_TRUE(metadata->setValue(key, value)) << key.toStdString();
    ASSERT_TRUE(metadata->writeTo(path));
}

using AppleBurstNote::appleMakerNote;
using AppleBurstNote::exifBytes;

// A tiny MP4 of `seconds` from the ffmpeg program.
inline void writeVideo(const QString &path, double seconds, const QStringList &metadata = {})
{
    QStringList arguments {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=64x48:rate=5:duration=%1").arg(seconds), QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p")};
    arguments << metadata << QStringLiteral("-f") << QStringLiteral("mp4") << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

} // namespace PhotoLibraryFixture
