// The portrait studio's analysis on generated photos: per photo the milliseconds of the studio
// analysis and of the retouch analysis of one face (its detection plus one face's masks), and the
// faces found.
// Usage: portrait_studio_bench make DIR COUNT   (COUNT 4000 x 3000 JPEGs, half with one drawn face,
//          half with five of different sizes)
//        portrait_studio_bench studio IMAGE...   (the studio analysis at 2048 pixels)
//        portrait_studio_bench retouch IMAGE...  (the retouch analysis of the largest face)

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>

#include "features/enhancement/portraitretouch/PortraitRetouchService.h"
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "support/SyntheticFace.h"

namespace {

int make(const QString &dir, int count)
{
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        QImage canvas(4000, 3000, QImage::Format_RGB32);
        canvas.fill(QColor(236, 232, 226));
        QPainter painter(&canvas);
        if (i % 2 == 0) {
            painter.drawImage(QPoint(1000 + 20 * i, 500), SyntheticFace::portrait(2000));
        } else {
            const int sides[] = {1300, 1100, 950, 800, 700};
            int x = 20;
            for (int side : sides) {
                painter.drawImage(QPoint(x, 3000 - side - 10 * i), SyntheticFace::portrait(side, 0.5));
                x += side - 100;
            }
        }
        painter.end();
        if (!canvas.save(QStringLiteral("%1/photo-%2.jpg").arg(dir).arg(i, 2, 10, QLatin1Char('0')), "JPEG", 90))
            return 1;
    }
    return 0;
}

int analyse(const QStringList &paths, bool studio)
{
    for (const QString &path : paths) {
        const QImage image(path);
        if (image.isNull())
            return 1;
        QElapsedTimer clock;
        clock.start();
        std::size_t faces = 0;
        try {
            if (studio) {
                faces = PortraitStudioEngine::analyze(image).faces.size();
            } else {
                const QImage reference = PortraitStudioEngine::resized(image, PortraitStudioEngine::referenceEdge);
                auto found = PortraitRetouchService::detectFaceLandmarks(reference, true);
                if (!found.empty()) {
                    found.resize(1);
                    PortraitRetouchService::analyze(reference, found, std::nullopt, false, true);
                }
                faces = found.size();
            }
        } catch (const std::exception &) { }
        std::printf("%s faces=%zu ms=%.1f\n", qPrintable(path), faces, double(clock.nsecsElapsed()) / 1e6);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("make"))
        return make(args[2], args[3].toInt());
    if (args.size() >= 3 && (args[1] == QStringLiteral("studio") || args[1] == QStringLiteral("retouch")))
        return analyse(args.mid(2), args[1] == QStringLiteral("studio"));
    std::fprintf(stderr, "usage: portrait_studio_bench make DIR COUNT | studio IMAGE... | retouch IMAGE...\n");
    return 2;
}
