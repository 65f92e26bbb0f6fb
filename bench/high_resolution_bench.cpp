// The high-resolution review's library read, from the command line, driven by
// high_resolution.sh; not run by ctest.
//
//   high_resolution_bench generate FOLDER COUNT SEED
//     Writes COUNT solid-colour JPEGs of 1 to 48 megapixels (5 % at 12 or more, every seventh of
//     those stored turned, orientation 6), dated a minute apart by EXIF.
//   high_resolution_bench load LIBRARY INDEX
//     Times one load through the folder library (index brought up to date, then the candidates)
//     and prints the candidates, as shown, to standard error as "identifier width height".
//   high_resolution_bench sort COUNT
//     Times sorting COUNT records in each order.
// Prints "key=value" lines.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

#include "shared/photoreview/HighResolutionPhotoService.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "platform/image/ImageMetadata.h"

namespace {

int generate(const QString &folder, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QDir().mkpath(folder);
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const bool large = random.bounded(100) < 5;
        const double megapixels = large ? 12.0 + random.bounded(36.0) : 1.0 + random.bounded(10.9);
        const int width = int(std::sqrt(megapixels * 1e6 * 4.0 / 3.0));
        const int height = int(megapixels * 1e6 / width) + 1;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(random.bounded(360)), 120, 200));
        const QString path = QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1, 6, 10, QLatin1Char('0')));
        if (!image.save(path, "JPEG", 50))
            return 1;
        auto metadata = ImageMetadata::read(path);
        if (!metadata
            || !metadata->setValue(QStringLiteral("Exif.Photo.DateTimeOriginal"),
                start.addSecs(60 * i).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")))
            || (large && i % 7 == 0
                && !metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")))
            || !metadata->writeTo(path))
            return 1;
    }
    std::printf("files=%d\n", count);
    return 0;
}

int load(const QString &library, const QString &indexPath)
{
    PhotoLibraryAuthorization::storeAnswer(true);
    PhotoReviewFolderLibrary folder(library, indexPath, QDir::temp().filePath(QStringLiteral("unused-trash")), nullptr);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    HighResolutionLoad result;
    folder.highResolutionPhotos([&](HighResolutionLoad answer) {
        result = std::move(answer);
        loop.quit();
    });
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    for (const HighResolutionPhoto &photo : result.photos)
        std::fprintf(stderr, "%s %lld %lld\n", qPrintable(photo.id), photo.width, photo.height);
    std::printf("scanned=%d\ncandidates=%zu\nload_seconds=%.3f\n", result.scannedCount, result.photos.size(), seconds);
    return 0;
}

int sort(int count)
{
    QRandomGenerator random(11);
    std::vector<HighResolutionPhoto> photos;
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("IMG_%1.jpg").arg(i), 3000 + qint64(random.bounded(5000)),
            3000 + qint64(random.bounded(5000)), start.addSecs(qint64(random.bounded(1'000'000))),
            qint64(random.bounded(20'000'000))});
    for (const HighResolutionPhotoSortMode mode : HighResolutionPhotoSortModes::allCases) {
        QElapsedTimer clock;
        clock.start();
        const auto sorted = HighResolutionPhotoService::sorted(photos, mode);
        std::printf("sort_%s_ms=%.2f\n", qPrintable(HighResolutionPhotoSortModes::rawValue(mode)),
            clock.nsecsElapsed() / 1e6 + 0 * double(sorted.size()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 4 && arguments[0] == QLatin1String("generate"))
        return generate(arguments[1], arguments[2].toInt(), arguments[3].toUInt());
    if (arguments.size() == 3 && arguments[0] == QLatin1String("load"))
        return load(arguments[1], arguments[2]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("sort"))
        return sort(arguments[1].toInt());
    std::fprintf(stderr, "usage: high_resolution_bench generate FOLDER COUNT SEED | load LIBRARY INDEX | sort COUNT\n");
    return 2;
}
