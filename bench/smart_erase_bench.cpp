// Smart erase on generated 12 and 24 MP photos (objects pasted over known backgrounds, masks of
// about 5 % of the picture): seconds per stage of our erase (decode, mask, model load, inpaint
// and blend, PNG writing) and peak resident memory, PSNR and SSIM inside the mask against the
// known background; the same for OpenCV's Telea inpainting (cv::inpaint) and for G'MIC's
// inpainting (`gmic`, when installed) on the same context region at full resolution; our PNG
// writing against `vips pngsave` at the same zlib level. Prints ratios; asserts nothing.
//
//   build/bin/smart_erase_bench [--megapixels 12,24] [--gmic COMMAND] [--dir PATH]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

#include "features/enhancement/smarterase/CoreMLInpaintingAdapter.h"
#include "features/enhancement/smarterase/SmartEraseService.h"
#include "core/services/files/ImageFileRenderer.h"
#include "platform/image/ImageEncoder.h"
#include "platform/ml/InpaintingModel.h"
#include "platform/ml/InpaintingModelResources.h"

namespace {

// Returns the time since the last restart and starts the next stage at once. Whatever runs between
// two calls is charged to the later one, so stages must be read in the order they run.
double seconds(QElapsedTimer &clock)
{
    const double elapsed = clock.nsecsElapsed() / 1e9;
    clock.restart();
    return elapsed;
}

// This is the peak of the whole process and never falls, so a later size also carries the peak of
// the earlier ones. Linux reports KiB, hence the division.
long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A landscape-like background: sky gradient, rolling ground, fine grain.
QImage background(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture for the same size on each run, which keeps the scores
    // comparable.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double horizon = height * 0.5;
        for (int x = 0; x < width; ++x) {
            // Two full waves across the width, between 48 % and 56 % of the height: rows 1920 to
            // 2240 in a picture 4000 high.
            const double ground = height * (0.52 + 0.04 * std::sin(x * 6.28 / width * 2));
            // From -3 to 3, added equally to all three channels, so the grain changes brightness
            // and hardly the colour.
            const int grain = int(random.bounded(7)) - 3;
            if (y < ground) {
                const double t = y / horizon;
                row[x] = qRgb(std::clamp(int(90 + 110 * t) + grain, 0, 255),
                    std::clamp(int(150 + 70 * t) + grain, 0, 255), std::clamp(int(215 + 25 * t) + grain, 0, 255));
            } else {
                const double t = (y - ground) / (height - ground);
                row[x] = qRgb(std::clamp(int(120 - 40 * t) + grain, 0, 255),
                    std::clamp(int(165 - 40 * t) + grain, 0, 255), std::clamp(int(90 - 30 * t) + grain, 0, 255));
            }
        }
    }
    return image;
}

// Gives the brightness as floats, since the SSIM products need more range than 8 bits. The view
// only borrows the QImage's bytes, while convertTo writes to memory of its own, so the result
// outlives the image. The row stride is passed because QImage pads rows to 4 bytes: 4001 grey
// pixels take 4004.
cv::Mat lumaOf(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()), grey.bytesPerLine());
    cv::Mat result;
    view.convertTo(result, CV_32F);
    return result;
}

// How close a result is to the clean background; higher is better for both, with psnr in decibels
// and ssim at most 1.
struct Quality
{
    double psnr = 0;
    double ssim = 0;
};

// PSNR over the mask's pixels (RGB) and mean SSIM of the luma (Gaussian windows) at them.
Quality quality(const QImage &result, const QImage &clean, const cv::Mat &mask)
{
    // Both pictures need the size of the mask, as its rows and columns index them. RGB32 lets each
    // pixel be read as a QRgb.
    const QImage a = result.convertToFormat(QImage::Format_RGB32);
    const QImage b = clean.convertToFormat(QImage::Format_RGB32);
    double squared = 0;
    qint64 count = 0;
    for (int y = 0; y < mask.rows; ++y) {
        const uchar *m = mask.ptr<uchar>(y);
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < mask.cols; ++x) {
            // Any value other than zero counts in full, soft edge pixels of the mask included.
            if (!m[x])
                continue;
            const double dr = qRed(p[x]) - qRed(q[x]);
            const double dg = qGreen(p[x]) - qGreen(q[x]);
            const double db = qBlue(p[x]) - qBlue(q[x]);
            squared += dr * dr + dg * dg + db * db;
            count += 3;
        }
    }
    Quality measured;
    // The mean squared error per channel value is kept at 1e-9 or more, so equal pictures give
    // about 138 dB instead of a division by zero; an empty mask gives the same. An error of 10 in
    // each channel gives about 28 dB.
    measured.psnr = 10 * std::log10(255.0 * 255.0 / std::max(squared / std::max<qint64>(count, 1), 1e-9));

    const cv::Mat x = lumaOf(a);
    const cv::Mat y = lumaOf(b);
    const auto blur = [](const cv::Mat &m) {
        cv::Mat out;
        cv::GaussianBlur(m, out, cv::Size(11, 11), 1.5);
        return out;
    };
    const cv::Mat mx = blur(x), my = blur(y);
    // Local variances and covariance, taken as the blurred product minus the product of the
    // blurred values.
    const cv::Mat sxx = blur(x.mul(x)) - mx.mul(mx), syy = blur(y.mul(y)) - my.mul(my),
                  sxy = blur(x.mul(y)) - mx.mul(my);
    // The usual SSIM constants for 8-bit values, (0.01 x 255)² and (0.03 x 255)². They keep the
    // division stable where the picture is dark or flat.
    const double c1 = 6.5025, c2 = 58.5225;
    cv::Mat map = ((2 * mx.mul(my) + c1).mul(2 * sxy + c2)) / ((mx.mul(mx) + my.mul(my) + c1).mul(sxx + syy + c2));
    // Averaged at mask pixels only, though the 11 x 11 window of a pixel at the edge also sees 5
    // pixels beyond it.
    measured.ssim = cv::mean(map, mask)[0];
    return measured;
}

// Keeps the channels in RGB order, not OpenCV's customary BGR, and imageOf relies on that. The
// clone is needed because the converted image is gone on return.
cv::Mat matOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), rgb.bytesPerLine())
        .clone();
}

// The QImage constructor only wraps the matrix's memory, so the copy lets the picture outlive the
// matrix.
QImage imageOf(const cv::Mat &mat)
{
    return QImage(mat.data, mat.cols, mat.rows, int(mat.step), QImage::Format_RGB888).copy();
}

// Runs a program; its wall-clock seconds, or a negative number when it failed.
double timed(const QString &program, const QStringList &arguments)
{
    // The clock starts before the process does, so the time includes launching the program. The
    // wait has no time limit; a program that cannot be started ends it with false.
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(
            stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().left(400).constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

// Builds a scene whose true background is known, erases the object with our stages timed one by
// one, then gives the same decoded picture and mask to the other tools. Every inpainting result is
// scored over the full picture against the clean background, with the same mask.
void runSize(int megapixels, const QString &folder, const QString &gmicCommand)
{
    // 24 MP is made 6000 x 4000; other sizes are 4:3, so 12 gives sqrt(16,000,000) = 4000 by 3000.
    const int width = megapixels == 24 ? 6000 : int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    const int height = megapixels == 24 ? 4000 : width * 3 / 4;
    const QImage clean = background(width, height);
    // The object: a striped ball; the mask a disc of 5 % of the picture around it.
    const double diameter = std::sqrt(0.05 * width * height * 4 / M_PI);
    // At 4000 x 3000 the mask disc is about 874 pixels wide. The ball has a radius of 367 against
    // the mask's 437, which leaves a margin of about 70 pixels around it.
    const QPointF centre(width * 0.62, height * 0.55);
    QImage scene = clean;
    {
        // The block ends the painter before the scene is saved.
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 40, 50));
        painter.drawEllipse(centre, diameter * 0.42, diameter * 0.42);
        painter.setBrush(Qt::white);
        painter.drawRect(
            QRectF(centre.x() - diameter * 0.4, centre.y() - diameter * 0.05, diameter * 0.8, diameter * 0.1));
    }
    const QString input = QDir(folder).filePath(QStringLiteral("scene-%1.jpg").arg(megapixels));
    scene.save(input, "JPEG", 95);
    SmartEraseMask strokes;
    SmartEraseStroke disc;
    // The point is given as fractions of width and height, but the stroke width as a fraction of
    // the longer side: 874 / 4000 is about 0.22.
    disc.points = {{centre.x() / width, centre.y() / height}};
    disc.width = diameter / std::max(width, height);
    strokes.add(disc);

    QElapsedTimer clock;
    clock.start();
    // From here to the PNG each stage feeds the next, and the mask takes its size from the decoded
    // picture. No other work belongs between these lines, or it would show up in a stage's time.
    const QImage decoded = ImageFileRenderer::normalizedImage(input);
    const double decode = seconds(clock);
    const QImage mask = SmartEraseService::maskImage(decoded.size(), strokes);
    const double drawMask = seconds(clock);
    const auto model = InpaintingModel::load(InpaintingModelResources::bundledModelPath());
    const double load = seconds(clock);
    const QImage erased = CoreMLInpaintingAdapter::render(decoded, mask, *model);
    const double inpaint = seconds(clock);
    const QString output = QDir(folder).filePath(QStringLiteral("ours-%1.png").arg(megapixels));
    // Clears a file left by the same size given twice, so the byte count printed later belongs to
    // this run.
    QFile::remove(output);
    ImageEncoder::writePng(erased, output);
    const double png = seconds(clock);
    // Read before the other tools run, so their memory for this size is not in our figure.
    const long rss = peakMiB();

    const cv::Mat maskMat = [&] {
        const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
        return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()), grey.bytesPerLine())
            .clone();
    }();
    const Quality ours = quality(erased, clean, maskMat);
    const double oursTotal = decode + drawMask + load + inpaint + png;

    // The share is counted from the mask as drawn, not taken from the 5 % aimed at.
    std::printf("\n%d MP (%d x %d), mask %.1f %% of the picture\n", megapixels, width, height,
        100.0 * cv::countNonZero(maskMat) / (double(width) * height));
    std::printf("  ours: decode %.3f s, mask %.3f s, model load %.3f s, inpaint+blend %.3f s, PNG %.3f s; "
                "total %.3f s; peak RSS %ld MiB\n",
        decode, drawMask, load, inpaint, png, oursTotal, rss);
    std::printf("  ours: PSNR %.2f dB, SSIM %.4f inside the mask\n", ours.psnr, ours.ssim);

    // Peers on the same context region at full resolution.
    const QRect region = CoreMLInpaintingAdapter::contextRegion(mask);
    const cv::Mat sceneMat = matOf(decoded);
    const cv::Rect roi(region.x(), region.y(), region.width(), region.height());
    // Leaves the scoring and the conversions above out of Telea's time.
    clock.restart();
    cv::Mat teleaPatch;
    // sceneMat(roi) and maskMat(roi) are views on the full pictures, so nothing is copied within
    // the timed part.
    cv::inpaint(sceneMat(roi), maskMat(roi), teleaPatch, 5, cv::INPAINT_TELEA);
    const double telea = seconds(clock);
    // The patch goes into a clone through a view of the same size, which leaves sceneMat as it was
    // and lets the full-size mask score the result.
    cv::Mat teleaFull = sceneMat.clone();
    teleaPatch.copyTo(teleaFull(roi));
    const Quality teleaQuality = quality(imageOf(teleaFull), clean, maskMat);
    std::printf("  OpenCV Telea (region %dx%d at full size): %.3f s, PSNR %.2f dB, SSIM %.4f; "
                "our inpaint time / Telea %.2f\n",
        region.width(), region.height(), telea, teleaQuality.psnr, teleaQuality.ssim, inpaint / telea);

    const QString gmic = QStandardPaths::findExecutable(QStringLiteral("gmic"));
    if (gmic.isEmpty()) {
        std::printf("  G'MIC: not installed (scripts/install-deps --bench)\n");
    } else {
        const QString regionFile = QDir(folder).filePath(QStringLiteral("region-%1.png").arg(megapixels));
        const QString maskFile = QDir(folder).filePath(QStringLiteral("region-mask-%1.png").arg(megapixels));
        const QString gmicOut = QDir(folder).filePath(QStringLiteral("gmic-%1.png").arg(megapixels));
        decoded.copy(region).save(regionFile);
        mask.copy(region).save(maskFile);
        // Image [0] is the region and [1] its mask; only the filled region is kept and written.
        const double gmicSeconds = timed(gmic,
            {QStringLiteral("-v"), QStringLiteral("-1"), regionFile, maskFile, gmicCommand + QStringLiteral("[0]"),
                QStringLiteral("[1]"), QStringLiteral("-keep[0]"), QStringLiteral("-o"), gmicOut});
        const QImage gmicPatch(gmicOut);
        // A failed run returns a negative time, and the output must also load, or no line is
        // printed.
        if (gmicSeconds > 0 && !gmicPatch.isNull()) {
            QImage gmicFull = decoded.convertToFormat(QImage::Format_RGB32);
            // Puts the patch back in its place; the temporary painter ends with this statement.
            QPainter(&gmicFull).drawImage(region.topLeft(), gmicPatch);
            const Quality gmicQuality = quality(gmicFull, clean, maskMat);
            std::printf("  G'MIC %s (same region, includes its PNG reading and writing): %.3f s, PSNR %.2f dB, "
                        "SSIM %.4f; our inpaint time / G'MIC %.2f\n",
                qPrintable(gmicCommand), gmicSeconds, gmicQuality.psnr, gmicQuality.ssim, inpaint / gmicSeconds);
        }
    }

    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (!vips.isEmpty()) {
        // vips reads an uncompressed PPM (its reading is timed apart and taken off).
        const QString raw = QDir(folder).filePath(QStringLiteral("erased-%1.ppm").arg(megapixels));
        erased.convertToFormat(QImage::Format_RGB888).save(raw);
        const QString vipsOut = QDir(folder).filePath(QStringLiteral("vips-%1.png").arg(megapixels));
        const QString vipsCopy = QDir(folder).filePath(QStringLiteral("vips-%1.v").arg(megapixels));
        // Copying to vips's own format stands for start-up and reading, which pngsave needs as
        // well.
        const double readOnly = timed(vips, {QStringLiteral("copy"), raw, vipsCopy});
        const double withPng = timed(vips,
            {QStringLiteral("pngsave"), raw, vipsOut, QStringLiteral("--compression"), QStringLiteral("3"),
                QStringLiteral("--filter"), QStringLiteral("up")});
        if (readOnly > 0 && withPng > 0) {
            // Runs of 1.20 s and 0.45 s leave 0.75 s for the PNG. The lower limit keeps the ratio
            // finite when the two times are nearly equal.
            const double vipsPng = std::max(withPng - readOnly, 1e-3);
            std::printf("  PNG writing: ours %.3f s (%lld bytes), vips pngsave %.3f s (%lld bytes); ours / vips %.2f\n",
                png, QFileInfo(output).size(), vipsPng, QFileInfo(vipsOut).size(), png / vipsPng);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Images only: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen here, so the variable has to be set beforehand.
    QGuiApplication application(argc, argv);
    QList<int> sizes {12, 24};
    QString gmicCommand = QStringLiteral("inpaint_morpho");
    QString directory;
    const QStringList arguments = application.arguments();
    // Options come in pairs of name and value; the bound keeps arguments[i + 1] inside the list.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--megapixels")) {
            // A given list replaces the default sizes instead of adding to them.
            sizes.clear();
            for (const QString &size : arguments[i + 1].split(QLatin1Char(',')))
                sizes.append(size.toInt());
        } else if (arguments[i] == QLatin1String("--gmic")) {
            gmicCommand = arguments[i + 1];
        } else if (arguments[i] == QLatin1String("--dir")) {
            directory = arguments[i + 1];
        } else {
            std::fprintf(stderr, "usage: smart_erase_bench [--megapixels 12,24] [--gmic COMMAND] [--dir PATH]\n");
            return 2;
        }
    }
    // Qt replaces the X's with a unique ending and deletes the folder on return. It does not
    // create missing parents, so a folder given with --dir must exist already; otherwise the
    // directory is not valid and the run ends with 1.
    QTemporaryDir scratch(directory.isEmpty() ? QDir::tempPath() + QStringLiteral("/smart-erase-bench-XXXXXX")
                                              : directory + QStringLiteral("/smart-erase-bench-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    for (const int megapixels : sizes)
        runSize(megapixels, scratch.path(), gmicCommand);
    return 0;
}
