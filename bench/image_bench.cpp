// The image engines as a command-line program, for bench/image_bench.sh, which times
// them against other tools. Not run by ctest.
//
//   image_bench photo OUT.jpg WIDTH HEIGHT SEED
//       writes a photo-like JPEG at quality 95, as a camera does: soft gradients and
//       blobs, textures at several scales, edges and fine sensor noise
//   image_bench level light|standard|high OUT_FOLDER IMAGE...
//   image_bench target BYTES OUT_FOLDER IMAGE...
//   image_bench convert jpeg|png|heic|pdf OUT_FOLDER IMAGE...
//       write through ImageConversionService and print one output path per image
//   image_bench ssim REFERENCE CANDIDATE
//       prints the mean SSIM of the two pictures' luma (8 x 8 windows, step 4); a
//       candidate of another size is first scaled to the reference's size
//   image_bench size IMAGE
//       prints the picture's width and height
//   image_bench heic-calibration IMAGE...
//       the HEIC quality calibration: JPEG at the conversion quality against HEIC at a
//       sweep of libheif encoder qualities, each decoded and rendered at 1000 px on the
//       longer side and compared by SSIM with the source rendered the same way; prints
//       mean bytes and SSIM per row, and marks the encoder quality the conversion uses
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imagecompression/CompressionLevel.h"
#include "core/services/image/ImageConversionService.h"
#include "core/services/image/ImageOutputFormat.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

int usage()
{
    std::fputs("usage: image_bench photo OUT.jpg WIDTH HEIGHT SEED\n"
               "       image_bench level light|standard|high OUT_FOLDER IMAGE...\n"
               "       image_bench target BYTES OUT_FOLDER IMAGE...\n"
               "       image_bench convert jpeg|png|heic|pdf OUT_FOLDER IMAGE...\n"
               "       image_bench ssim REFERENCE CANDIDATE\n"
               "       image_bench size IMAGE\n"
               "       image_bench heic-calibration IMAGE...\n",
        stderr);
    return 2;
}

int photo(const QStringList &arguments)
{
    if (arguments.size() != 4)
        return usage();
    const int width = arguments[1].toInt();
    const int height = arguments[2].toInt();
    if (width <= 0 || height <= 0)
        return usage();
    QRandomGenerator random(arguments[3].toUInt());
    QImage image(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double horizon = 0.4 + random.bounded(0.3);
        QLinearGradient scene(0, 0, 0, height);
        scene.setColorAt(0, QColor(40 + random.bounded(60), 90 + random.bounded(60), 170 + random.bounded(60)));
        scene.setColorAt(horizon, QColor(200 + random.bounded(40), 200 + random.bounded(40), 210 + random.bounded(40)));
        scene.setColorAt(
            horizon + 0.01, QColor(60 + random.bounded(60), 90 + random.bounded(60), 40 + random.bounded(40)));
        scene.setColorAt(1, QColor(30 + random.bounded(40), 50 + random.bounded(40), 20 + random.bounded(30)));
        painter.fillRect(image.rect(), scene);
        // Texture at three scales: small random grids stretched smoothly.
        for (const int cell : {96, 24, 6}) {
            QImage grid(std::max(2, width / cell), std::max(2, height / cell), QImage::Format_ARGB32);
            for (int y = 0; y < grid.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(grid.scanLine(y));
                for (int x = 0; x < grid.width(); ++x) {
                    const int v = int(random.bounded(256));
                    line[x] = qRgba(v, (v + int(random.bounded(64))) % 256, 255 - v, 24 + cell / 3);
                }
            }
            painter.drawImage(image.rect(), grid);
        }
        // Soft subjects and a few hard-edged ones.
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 24; ++i) {
            const QPointF centre(random.bounded(width), random.bounded(height));
            const double radius = (0.03 + random.bounded(0.15)) * std::min(width, height);
            const QColor colour(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
            if (i % 3 == 0) {
                painter.setBrush(colour);
                painter.drawRect(QRectF(centre, QSizeF(radius, radius * 0.6)));
            } else {
                QRadialGradient gradient(centre, radius);
                gradient.setColorAt(0, colour);
                gradient.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
                painter.setBrush(gradient);
                painter.drawEllipse(centre, radius, radius);
            }
        }
    }
    // Sensor noise, a little stronger in the shadows.
    quint32 state = arguments[3].toUInt() * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int luma = qGray(line[x]);
            const int amplitude = luma < 80 ? 5 : 3;
            const int noise = int(state % quint32(2 * amplitude + 1)) - amplitude;
            const auto channel = [noise](int value) { return std::clamp(value + noise, 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
    QImageWriter writer(arguments[0], "jpeg");
    writer.setQuality(95);
    return writer.write(image) ? 0 : 1;
}

int level(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return usage();
    const auto chosen = CompressionLevels::fromRawValue(arguments[0]);
    if (!chosen)
        return usage();
    const ImageConversionService service {FileExportService(arguments[1])};
    QTextStream out(stdout);
    // As the compression tool's batch: one picture's memory for every input.
    ImageConversionService::DecodeMemory memory;
    for (const QString &input : arguments.mid(2)) {
        out << service.write(input, ImageConversionService::ImageType::jpeg, CompressionLevels::jpegQuality(*chosen),
            QStringLiteral("compressed"), &memory)
            << Qt::endl;
    }
    return 0;
}

int target(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return usage();
    bool ok = false;
    const qint64 bytes = arguments[0].toLongLong(&ok);
    if (!ok)
        return usage();
    const ImageConversionService service {FileExportService(arguments[1])};
    QTextStream out(stdout);
    for (const QString &input : arguments.mid(2))
        out << service.compress(input, bytes) << Qt::endl;
    return 0;
}

int convert(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return usage();
    const auto format = ImageOutputFormats::fromRawValue(arguments[0]);
    if (!format)
        return usage();
    const ImageConversionService service {FileExportService(arguments[1])};
    QTextStream out(stdout);
    for (const QString &input : arguments.mid(2))
        out << service.convert(input, *format) << Qt::endl;
    return 0;
}

QImage decoded(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

std::vector<float> luma(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<float> values(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            values[size_t(y) * size_t(rgb.width()) + size_t(x)]
                = float(0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]));
    }
    return values;
}

// Mean SSIM of the two pictures' luma (8 x 8 windows, step 4); `candidate` is first scaled
// to the reference's size when it differs.
double meanSsim(const QImage &reference, QImage candidate)
{
    if (candidate.size() != reference.size())
        candidate = candidate.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::vector<float> a = luma(reference);
    const std::vector<float> b = luma(candidate);
    const int width = reference.width();
    const int height = reference.height();
    constexpr int window = 8;
    constexpr int step = 4;
    constexpr double c1 = (0.01 * 255) * (0.01 * 255);
    constexpr double c2 = (0.03 * 255) * (0.03 * 255);
    double total = 0;
    qint64 count = 0;
    for (int top = 0; top + window <= height; top += step) {
        for (int left = 0; left + window <= width; left += step) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int y = top; y < top + window; ++y) {
                const size_t row = size_t(y) * size_t(width);
                for (int x = left; x < left + window; ++x) {
                    const double va = a[row + size_t(x)];
                    const double vb = b[row + size_t(x)];
                    sa += va;
                    sb += vb;
                    saa += va * va;
                    sbb += vb * vb;
                    sab += va * vb;
                }
            }
            constexpr double n = window * window;
            const double ma = sa / n;
            const double mb = sb / n;
            const double va = saa / n - ma * ma;
            const double vb = sbb / n - mb * mb;
            const double cov = sab / n - ma * mb;
            total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++count;
        }
    }
    return count ? total / double(count) : 0;
}

int ssim(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage();
    const QImage reference = decoded(arguments[0]);
    const QImage candidate = decoded(arguments[1]);
    if (reference.isNull() || candidate.isNull()) {
        std::fputs("cannot decode\n", stderr);
        return 1;
    }
    QTextStream(stdout) << QString::number(meanSsim(reference, candidate), 'f', 4) << Qt::endl;
    return 0;
}

int size(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usage();
    QImageReader reader(arguments[0]);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return 1;
    const QSize shown
        = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
    QTextStream(stdout) << shown.width() << 'x' << shown.height() << Qt::endl;
    return 0;
}

int heicCalibration(const QStringList &inputs)
{
    if (inputs.isEmpty())
        return usage();
    constexpr double renderSide = 1000;
    const auto rendered
        = [](const QImage &image) { return SharedImageProcessingContext::downsampled(image, renderSide); };
    const int chosen = ImageConversionService::heicEncoderQuality(ImageConversionService::convertedQuality);
    QList<int> qualities;
    for (int quality = 20; quality <= 90; quality += 5)
        qualities << quality;
    if (!qualities.contains(chosen)) {
        qualities << chosen;
        std::sort(qualities.begin(), qualities.end());
    }

    struct Sum
    {
        double bytes = 0;
        double ssim = 0;
    };
    Sum jpeg;
    QHash<int, Sum> heic;
    for (const QString &input : inputs) {
        const QImage prepared = ImageConversionService::preparedImage(decoded(input));
        if (prepared.isNull()) {
            std::fprintf(stderr, "cannot decode %s\n", qPrintable(input));
            return 1;
        }
        const QImage reference = rendered(prepared);
        const QByteArray jpegBytes = ImageConversionService::encodeJpeg(
            ImageEncoder::opaqueImage(prepared, prepared.size()), ImageConversionService::convertedQuality);
        jpeg.bytes += double(jpegBytes.size());
        jpeg.ssim += meanSsim(reference, rendered(QImage::fromData(jpegBytes, "jpeg")));
        for (const int quality : std::as_const(qualities)) {
            const QByteArray heicBytes = ImageConversionService::encodeHeic(prepared, quality);
            if (heicBytes.isEmpty()) {
                std::fputs("no HEIC encoder\n", stderr);
                return 1;
            }
            heic[quality].bytes += double(heicBytes.size());
            heic[quality].ssim += meanSsim(reference, rendered(QImage::fromData(heicBytes, "heic")));
        }
    }

    const double n = double(inputs.size());
    QTextStream out(stdout);
    const auto line
        = [&out](const QString &name, double bytes, double ssim, const QString &relative, const QString &difference) {
              out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                         .arg(name, -28)
                         .arg(qint64(bytes), 10)
                         .arg(ssim, 6, 'f', 4)
                         .arg(relative, 7)
                         .arg(difference, 7)
                  << Qt::endl;
          };
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
               .arg(QStringLiteral("encoding"), -28)
               .arg(QStringLiteral("mean bytes"), 10)
               .arg(QStringLiteral("SSIM"), 6)
               .arg(QStringLiteral("/ JPEG"), 7)
               .arg(QStringLiteral("- JPEG"), 7)
        << Qt::endl;
    out << QStringLiteral("|------------------------------|------------|--------|---------|---------|") << Qt::endl;
    const int jpegPercent = ImageConversionService::jpegQualityPercent(ImageConversionService::convertedQuality);
    line(QStringLiteral("JPEG q%1").arg(jpegPercent), jpeg.bytes / n, jpeg.ssim / n, QStringLiteral("1.000"),
        QStringLiteral("0.0000"));
    for (const int quality : std::as_const(qualities)) {
        const Sum &sum = heic[quality];
        QString name = QStringLiteral("HEIC libheif q%1").arg(quality);
        if (quality == chosen)
            name += QStringLiteral(" (used at q%1)").arg(jpegPercent);
        line(name, sum.bytes / n, sum.ssim / n, QString::number(sum.bytes / jpeg.bytes, 'f', 3),
            QString::number((sum.ssim - jpeg.ssim) / n, 'f', 4));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SharedImageProcessingContext::configureDecoding();
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    const QHash<QString, int (*)(const QStringList &)> commands {
        {QStringLiteral("photo"), &photo},
        {QStringLiteral("level"), &level},
        {QStringLiteral("target"), &target},
        {QStringLiteral("convert"), &convert},
        {QStringLiteral("ssim"), &ssim},
        {QStringLiteral("size"), &size},
        {QStringLiteral("heic-calibration"), &heicCalibration},
    };
    const auto run = commands.value(command);
    if (!run)
        return usage();
    try {
        return run(arguments);
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "failed: %s %s\n", error.what(), qPrintable(error.payload()));
        return 1;
    }
}
