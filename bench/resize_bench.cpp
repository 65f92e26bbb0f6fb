// The crop and resize export and its 2048 preview from the command line, driven by resize_bench.sh.
//   resize_bench photo OUT W H ORIENTATION   writes a noisy JPEG tagged with ORIENTATION
//   resize_bench resize IN OUTDIR W H TURNS BOX   writes the export and prints its path
//   resize_bench preview IN OUT                decodes the 2048 preview and writes it as PNG
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <cstdio>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imageresize/ImageResizeService.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/ImageMetadata.h"
#include "platform/image/SharedImageProcessingContext.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ImageFormats::ensureRegistered();
    SharedImageProcessingContext::configureDecoding();
    try {
        if (args.size() == 5 && args[0] == QLatin1String("photo")) {
            QImage image(args[2].toInt(), args[3].toInt(), QImage::Format_RGB32);
            QRandomGenerator noise(11);
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int base = (x * 255 / image.width() + y * 255 / image.height()) / 2;
                    const int n = int(noise.bounded(40)) - 20;
                    line[x] = qRgb(qBound(0, base + n, 255), qBound(0, 255 - base + n, 255), qBound(0, 128 + n, 255));
                }
            }
            if (!image.save(args[1], "JPEG", 92))
                return 1;
            ImageMetadata meta = ImageMetadata::read(args[1]).value_or(ImageMetadata());
            meta.setValue(QStringLiteral("Exif.Image.Orientation"), args[4]);
            return meta.writeTo(args[1]) ? 0 : 1;
        }
        if (args.size() == 7 && args[0] == QLatin1String("resize")) {
            const double box = args[6].toDouble();
            const double margin = (1 - box) / 2;
            const QString out = ImageResizeService(FileExportService(args[2]))
                                    .resize(args[1], args[3].toLongLong(), args[4].toLongLong(),
                                        QRectF(margin, margin, box, box), args[5].toInt());
            std::printf("%s\n", qPrintable(out));
            return 0;
        }
        if (args.size() == 3 && args[0] == QLatin1String("preview")) {
            const std::optional<QImage> preview = SharedImageProcessingContext::downsampledImage(args[1], 2048);
            return preview && preview->save(args[2], "PNG") ? 0 : 1;
        }
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: resize_bench photo|resize|preview ...\n");
    return 2;
}
