// The background cut-out and compositing from the command line, driven by background_bench.sh.
//
//   background_bench generate DIR N [WxH]  writes N scenes with a known subject: scene-I.jpg, its
//                                         alpha-I.png (white = subject) and a backdrop-I.jpg
//   background_bench cutout DIR N          cuts each scene out (cutout-I.png); prints "I IoU seconds"
//   background_bench compose DIR N         lays each cut-out over its backdrop; prints "I seconds"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cstdio>
#include <exception>

#include "core/services/files/ImageFileRenderer.h"
#include "features/enhancement/backgroundreplacement/BackgroundRemovalService.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementService.h"
#include "support/SyntheticFace.h"

namespace {

// The naming scheme the three modes share: generate writes what cutout reads, and cutout writes
// what compose reads. Scene 3 is DIR/scene-3.jpg.
QString file(const QString &dir, const char *stem, int index, const char *extension)
{
    return QDir(dir).filePath(
        QStringLiteral("%1-%2.%3").arg(QLatin1String(stem)).arg(index).arg(QLatin1String(extension)));
}

// Random mid-tone pixels, each channel from 70 to 189. The fixed seed gives the same picture on
// every run, so timings and scores can be compared.
QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(int(random.bounded(70, 190)), int(random.bounded(70, 190)), int(random.bounded(70, 190)));
    }
    return image;
}

// A drawn person: the synthetic face with its hair and neck, and a striped body below it.
QPainterPath figure(QPainter &painter, QSize scene, QPointF faceCentre, double faceWidth)
{
    // The portrait's side is chosen so that 0.4 of it equals faceWidth: a face 600 wide needs a
    // side of 1500.
    const int side = int(faceWidth / 0.4);
    const QImage portrait = SyntheticFace::portrait(side, 0.4);
    const double w = faceWidth;
    const double h = w * 1.3;
    const QPointF origin = faceCentre - QPointF(side / 2.0, side / 2.0);
    // Two ellipses and a neck overlap, so the path needs the winding rule; the default odd-even
    // rule would punch holes where they cross. The path reaches at most 1.04 face widths from the
    // centre and the portrait 1.25, so the clip never runs past the image.
    QPainterPath head;
    head.addEllipse(QRectF(faceCentre.x() - w * 0.56, faceCentre.y() - h * 0.58, w * 1.12, h * 0.8));
    head.addEllipse(QRectF(faceCentre.x() - w / 2, faceCentre.y() - h / 2 + h * 0.08, w, h * 0.92));
    head.addRect(QRectF(faceCentre.x() - w * 0.2, faceCentre.y() + h * 0.3, w * 0.4, h * 0.5));
    head.setFillRule(Qt::WindingFill);
    // The clip keeps the portrait's own background out of the scene; restoring lifts it before the
    // body is painted.
    painter.save();
    painter.setClipPath(head);
    painter.drawImage(origin, portrait);
    painter.restore();
    QPainterPath body;
    // The body starts at 0.7 of the face height below the centre and the neck ends at 0.8, so the
    // two join. It is as tall as the scene and runs off the bottom edge, which hides its lower
    // rounded corners.
    body.addRoundedRect(
        QRectF(faceCentre.x() - w * 1.2, faceCentre.y() + h * 0.7, w * 2.4, scene.height()), w * 0.4, w * 0.4);
    QImage stripes(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            stripes.setPixel(x, y, (y / 10) % 2 ? qRgb(30, 60, 150) : qRgb(220, 220, 235));
    painter.fillPath(body, QBrush(stripes));
    // The outline of what was painted, from which the caller fills the known mask.
    return head.united(body);
}

// A checked object with rounded corners.
QPainterPath object(QPainter &painter, QRectF area)
{
    QPainterPath shape;
    shape.addRoundedRect(area, area.width() * 0.2, area.width() * 0.2);
    // A 64-pixel tile of four 32-pixel squares, which the brush repeats over the shape.
    QImage checks(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checks.setPixel(x, y, ((x / 32 + y / 32) % 2) ? qRgb(230, 40, 30) : qRgb(250, 210, 60));
    painter.fillPath(shape, QBrush(checks));
    return shape;
}

// Parity picks the subject and index % 4 the background, so four scenes cover each pairing: person
// and object on a landscape, then person and object on noise.
void generate(const QString &dir, int count, QSize size)
{
    for (int index = 0; index < count; ++index) {
        const bool person = index % 2 == 0;
        QImage scene = index % 4 < 2
            ? SyntheticFace::landscape(size.width(), size.height()).convertToFormat(QImage::Format_RGB32)
            : noise(size, quint32(index + 1));
        QImage alpha(size, QImage::Format_Grayscale8);
        alpha.fill(0);
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        // Off-centre as often as not.
        const double shift = ((index * 37) % 41 - 20) / 100.0 * size.width();
        const QPainterPath subject = person
            ? figure(painter, size, QPointF(size.width() / 2.0 + shift, size.height() * 0.38), size.height() * 0.2)
            : object(painter,
                QRectF(size.width() / 2.0 + shift - size.height() * 0.2, size.height() * 0.3, size.height() * 0.4,
                    size.height() * 0.45));
        painter.end();
        // The same path with the same antialiasing as the scene, so the mask's soft edge matches
        // the painted one. It is saved as PNG because JPEG would alter its values.
        QPainter known(&alpha);
        known.setRenderHint(QPainter::Antialiasing);
        known.fillPath(subject, Qt::white);
        known.end();
        scene.save(file(dir, "scene", index, "jpg"), "JPEG", 92);
        alpha.save(file(dir, "alpha", index, "png"), "PNG");
        // Noise drawn at an eighth of the size and smoothly enlarged turns into soft blotches
        // instead of single-pixel grain.
        noise(QSize(size.width() / 8, size.height() / 8), quint32(100 + index))
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(file(dir, "backdrop", index, "jpg"), "JPEG", 92);
    }
}

// Intersection over union of the two masks: 70 pixels in both and 110 in either give 0.636. The
// rows are read through raw pointers, so the cutout must be 32-bit with alpha, the mask 8-bit
// grey, and the cutout no smaller than the mask.
double iou(const QImage &cutout, const QImage &alpha)
{
    qint64 both = 0;
    qint64 either = 0;
    for (int y = 0; y < alpha.height(); ++y) {
        const auto *kept = reinterpret_cast<const QRgb *>(cutout.constScanLine(y));
        const uchar *truth = alpha.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x) {
            // Half opaque or more counts as subject, on both sides alike.
            const bool k = qAlpha(kept[x]) >= 128;
            const bool t = truth[x] >= 128;
            both += k && t;
            either += k || t;
        }
    }
    // Two empty masks score 0 instead of dividing by zero.
    return either ? double(both) / double(either) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    // Without the program's name, the mode is argument 0, the folder 1 and the count 2.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: background_bench generate|cutout|compose DIR N [WxH]\n");
        return 2;
    }
    const QString dir = arguments[1];
    const int count = arguments[2].toInt();
    try {
        if (arguments[0] == QLatin1String("generate")) {
            QSize size(4000, 3000);
            if (arguments.size() > 3) {
                const QStringList sides = arguments[3].split(QLatin1Char('x'));
                size = QSize(sides.value(0).toInt(), sides.value(1).toInt());
            }
            generate(dir, count, size);
            return 0;
        }
        if (arguments[0] == QLatin1String("cutout")) {
            for (int index = 0; index < count; ++index) {
                const QImage scene = ImageFileRenderer::normalizedImage(file(dir, "scene", index, "jpg"));
                // The image reader chooses the format it returns, while iou() needs one byte a
                // pixel.
                const QImage alpha
                    = QImage(file(dir, "alpha", index, "png")).convertToFormat(QImage::Format_Grayscale8);
                // Starts after both images are decoded, and is read before saving and scoring, so
                // the seconds cover the cut-out alone.
                QElapsedTimer timer;
                timer.start();
                QImage cutout;
                // Caught per scene: a failed cut-out gets an empty mask, scores 0 and still leaves
                // a file for compose, and the run goes on.
                try {
                    cutout = BackgroundRemovalService::extractForeground(scene);
                } catch (const std::exception &) {
                    // No subject found: an empty mask.
                    cutout = QImage(scene.size(), QImage::Format_ARGB32);
                    cutout.fill(Qt::transparent);
                }
                const double seconds = double(timer.nsecsElapsed()) / 1e9;
                // PNG is lossless at any quality; a high value only means less compression and a
                // faster save.
                cutout.save(file(dir, "cutout", index, "png"), "PNG", 90);
                std::printf(
                    "%d %.4f %.3f\n", index, iou(cutout.convertToFormat(QImage::Format_ARGB32), alpha), seconds);
                // Flushed line by line, so a script reading through a pipe sees each result as it
                // is ready.
                std::fflush(stdout);
            }
            return 0;
        }
        if (arguments[0] == QLatin1String("compose")) {
            // The results get a folder of their own, apart from the inputs.
            const QString out = QDir(dir).filePath(QStringLiteral("ours"));
            QDir().mkpath(out);
            // Built once, outside the timing.
            const BackgroundReplacementService service {FileExportService(out)};
            for (int index = 0; index < count; ++index) {
                QElapsedTimer timer;
                timer.start();
                // Needs the files of an earlier cutout run. It is handed paths instead of decoded
                // images, so reading them is part of the measured time.
                service.compose(file(dir, "cutout", index, "png"),
                    BackgroundReplacement::image(file(dir, "backdrop", index, "jpg")));
                std::printf("%d %.3f\n", index, double(timer.nsecsElapsed()) / 1e9);
                std::fflush(stdout);
            }
            return 0;
        }
    } catch (const std::exception &error) {
        // An error here ends the whole run, unlike a failed cut-out, which costs only its own
        // scene.
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    // Each known mode has returned by now, so only an unknown word gets here; it shares exit code
    // 2 with the usage error.
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
