// The portrait studio's renderer and export on generated photos.
// Usage: portrait_export_bench photo WIDTH HEIGHT FACES OUT.jpg   (drawn faces on a plain wall)
//        portrait_export_bench preview PHOTO SIDE RUNS
//            the photo analysed once, then the skin + shape + blur recipe rendered at SIDE pixels
//            on the longer side: prints "p50_ms p95_ms"
//        portrait_export_bench warp PHOTO RUNS
//            the displacement field and the warp alone at full size: prints "field_ms warp_ms"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "support/SyntheticFace.h"

namespace {

using C = PortraitControl;

// Splits the width into one slot per face and centres a square portrait in each. At 4000 x 3000
// with two faces, side is min(2700, 2000) = 2000, so the faces start at x 0 and 2000 and at y 500;
// with one face it is 2700, placed at 650, 150. Returns the process exit code, 1 when the JPEG
// can't be written.
int photo(int width, int height, int faces, const QString &out)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor(214, 206, 196));
    QPainter painter(&canvas);
    // The max() is for a count of 0, which gives a bare wall: the divisions by faces below sit
    // inside the loop and aren't reached then.
    const int side = std::min(height * 9 / 10, width / std::max(faces, 1));
    for (int i = 0; i < faces; ++i)
        painter.drawImage(QPoint(i * width / faces + (width / faces - side) / 2, (height - side) / 2),
            SyntheticFace::portrait(side, 0.5));
    painter.end();
    return canvas.save(out, "JPEG", 92) ? 0 : 1;
}

// The edits that both benchmarks apply, so their figures describe the same work. The count has to
// match the analysis, as warp() looks up document.faces by face id.
PortraitEditDocument recipe(int faces)
{
    PortraitEditDocument document(faces);
    for (PortraitFaceEdit &edit : document.faces) {
        edit.set(0.6f, C::smooth, PortraitSide::both);
        edit.set(0.4f, C::whiten, PortraitSide::both);
        edit.set(0.5f, C::eyeBrighten, PortraitSide::both);
        edit.set(0.4f, C::faceWidth, PortraitSide::both);
        edit.set(0.4f, C::eyeSize, PortraitSide::both);
    }
    document.global.set(0.6f, C::backgroundBlur, PortraitSide::both);
    document.protectBackground = false;
    return document;
}

// Analyses a copy bounded by referenceEdge, so the geometry it returns is in reference pixels and
// not in those of the photo. An unreadable file becomes an exception, which main() turns into exit
// code 1.
PortraitStudioAnalysis analysed(const QString &path)
{
    const std::optional<QImage> reference
        = SharedImageProcessingContext::downsampledImage(path, PortraitStudioEngine::referenceEdge);
    if (!reference)
        throw std::runtime_error("unreadable photo");
    return PortraitStudioEngine::analyze(*reference);
}

// Reads and restarts the timer in one call, so two calls in a row time two adjoining phases, as
// warp() does.
double milliseconds(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

// The analysis and the decoding stay outside the timed span, which covers building the recipe and
// rasterizing it.
int preview(const QString &path, int side, int runs)
{
    const PortraitStudioAnalysis analysis = analysed(path);
    const std::optional<QImage> base = SharedImageProcessingContext::downsampledImage(path, side);
    const PortraitEditDocument document = recipe(int(analysis.faces.size()));
    std::vector<double> times;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        PortraitStudioEngine::rasterize(PortraitStudioEngine::render(ImageRecipe::image(*base), analysis, document));
        times.push_back(milliseconds(timer));
    }
    std::sort(times.begin(), times.end());
    // Both figures are picked from the sorted times without interpolation: 20 runs give indexes 10
    // and 19, so p95 is then the slowest run.
    std::printf("%.0f %.0f\n", times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]);
    return 0;
}

// Times two phases per run and prints their means: first the displacement field, then its scaling
// to the photo together with the rasterized warp.
int warp(const QString &path, int runs)
{
    const PortraitStudioAnalysis analysis = analysed(path);
    const std::optional<QImage> base = SharedImageProcessingContext::downsampledImage(path, 0);
    const PortraitEditDocument document = recipe(int(analysis.faces.size()));
    std::vector<PortraitStudioEngine::Contribution> contributions;
    for (const PortraitStudioFace &face : analysis.faces)
        contributions.push_back({face, face.geometry.warps(document.faces[face.id])});
    double field = 0, warped = 0;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        // The grid is built in reference coordinates under a mask of 1 over the whole reference,
        // so no part of the warp is masked out here.
        const PortraitStudioEngine::DisplacementField grid = PortraitStudioEngine::displacementField(contributions,
            analysis, document, ImageRecipe::constantMask(1).cropped(QRectF(QPointF(0, 0), analysis.referenceSize)));
        field += milliseconds(timer);
        const QRectF e(QPointF(0, 0), QSizeF(base->size()));
        // Photo pixels per reference pixel: 4096 over 2048 gives 2. It's used twice, to stretch
        // the grid over the photo and as the factor for the displacements, so both have to change
        // together.
        const double s = e.width() / analysis.referenceSize.width();
        const ImageRecipe D = grid.image(analysis.referenceSize).scaled(s, s).cropped(e);
        PortraitStudioEngine::rasterize(ImageRecipe::image(*base).clampedToExtent().displaced(D, QPointF(s, s), e, 64));
        warped += milliseconds(timer);
    }
    std::printf("%.0f %.0f\n", field / runs, warped / runs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // Set before any mode runs, so it comes ahead of the first decode.
    SharedImageProcessingContext::configureDecoding();
    const QStringList args = application.arguments();
    try {
        // The sizes count the program name, so photo with its five values makes six arguments. A
        // wrong count falls through to the usage text and exit code 2.
        if (args.size() == 6 && args[1] == QStringLiteral("photo"))
            return photo(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5]);
        if (args.size() == 5 && args[1] == QStringLiteral("preview"))
            return preview(args[2], args[3].toInt(), args[4].toInt());
        if (args.size() == 4 && args[1] == QStringLiteral("warp"))
            return warp(args[2], args[3].toInt());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the comment at the top of portrait_export_bench.cpp\n");
    return 2;
}
