// Renders the portrait retouch on a photo.
// Usage: portrait_render_sheet PHOTO OUTPUT.png    the photo before and after (natural path, strengths 0.6)
//        portrait_render_sheet --time PHOTO WIDTH HEIGHT RUNS
//            the photo pasted into a WIDTH x HEIGHT canvas, every skin strength at 1, natural path:
//            prints "render_ms smoothing_ms_per_megapixel cube_ms_per_megapixel"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

namespace {

using Service = PortraitRetouchService;

// One value drives all nine strengths, so a caller sets the load with a single number: 1 for the
// timing run, 0.6 for the sheet. The lip shade stays rose in both.
PortraitRetouchSettings strengths(float value)
{
    PortraitRetouchSettings settings;
    settings.smooth = settings.whiten = settings.rosy = settings.darkCircle = settings.shine = value;
    settings.eyeBrighten = settings.contour = settings.teethWhiten = settings.lipTint = value;
    settings.lipShade = PortraitLipShade::rose;
    return settings;
}

// Returns the mean wall time of one call: the total is taken over the whole loop and divided by
// the runs, so three calls that take 45,000,000 ns together give 15. The division needs runs above
// zero, which main ensures by raising the count to at least 1.
double millisecondsOf(const std::function<void()> &work, int runs)
{
    QElapsedTimer timer;
    timer.start();
    for (int run = 0; run < runs; ++run)
        work();
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

int timeRenders(const QImage &photo, int width, int height, int runs)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor(120, 130, 140));
    // Centres the photo: one 1000 pixels wide on a 4000 pixel canvas starts at x = 1500. A photo
    // larger than the canvas gets a negative offset and loses its edges evenly. The temporary
    // painter ends with this statement, so the canvas is free again before it is analysed.
    QPainter(&canvas).drawImage((width - photo.width()) / 2, (height - photo.height()) / 2, photo);
    // The analysis happens once, ahead of the timers, so its cost is in none of the three figures.
    const PortraitMasks masks = Service::analyze(canvas, std::nullopt, std::nullopt, false, true);
    const ImageRecipe base = ImageRecipe::image(canvas);
    // The smallest whole-pixel rectangle around the mask extent. It is both the area rendered and
    // the area the per-megapixel figures divide by.
    const QRect all = masks.extent.toAlignedRect();
    const PortraitRetouchSettings settings = strengths(1);
    Service::render(base, masks, settings, true, 1).render(all); // warm-up
    // The recipe is built and rendered inside the timed call, so the figure covers both.
    const double render = millisecondsOf([&] { Service::render(base, masks, settings, true, 1).render(all); }, runs);
    PortraitRetouchSettings smoothOnly;
    smoothOnly.smooth = 1;
    // Converting the width first keeps the product out of int range limits. An extent of 4000 x
    // 3000 gives 12, so 60 ms of smoothing is printed as 5 ms per megapixel.
    const double megapixels = double(all.width()) * all.height() / 1e6;
    const double smoothing
        = millisecondsOf(
              [&] {
                  Service::renderNaturalSkin(base.cropped(masks.extent), masks, smoothOnly, masks.extent, 1)
                      .render(all);
              },
              runs)
        / megapixels;
    // Works on the plain cropped photo and not on the smoothed result, so the two stage figures
    // are independent of each other.
    const double cube
        = millisecondsOf(
              [&] {
                  Service::applyGlobalAtmosphereAndSkinLUT(base.cropped(masks.extent), 0, 1, 1, masks.extent)
                      .render(all);
              },
              runs)
        / megapixels;
    std::printf("%.2f %.2f %.2f\n", render, smoothing, cube);
    return 0;
}

} // namespace

// Returns 0 on success, 1 when the photo cannot be read, the sheet cannot be saved or an exception
// arrives, and 2 for a wrong argument count.
int main(int argc, char **argv)
{
    // No window is shown, but drawing text with QPainter needs the application object for its
    // fonts.
    QGuiApplication app(argc, argv);
    try {
        if (argc == 6 && QByteArray(argv[1]) == "--time") {
            const QImage photo(QString::fromLocal8Bit(argv[2]));
            if (photo.isNull())
                return 1;
            return timeRenders(photo, std::atoi(argv[3]), std::atoi(argv[4]), std::max(1, std::atoi(argv[5])));
        }
        if (argc != 3) {
            std::fprintf(stderr, "usage: portrait_render_sheet PHOTO OUTPUT.png | --time PHOTO WIDTH HEIGHT RUNS\n");
            return 2;
        }
        const QImage photo(QString::fromLocal8Bit(argv[1]));
        if (photo.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        const PortraitMasks masks = Service::analyze(photo, std::nullopt, std::nullopt, false, true);
        const QRect all = masks.extent.toAlignedRect();
        // The photo is brought to the size of the mask extent, so that the pixels and the masks
        // cover the same grid.
        const ImageRecipe base = ImageRecipe::image(photo.scaled(all.size()));
        const QImage before = base.renderImage(all);
        const QImage after = Service::render(base, masks, strengths(0.6f), true, 1).renderImage(all);
        constexpr int caption = 34;
        // Two pictures side by side with a 12 pixel gap, under a caption strip. An extent of 800 x
        // 600 makes a sheet of 1612 x 634.
        QImage sheet(all.width() * 2 + 12, all.height() + caption, QImage::Format_RGB32);
        sheet.fill(QColor(245, 245, 247));
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 45));
        painter.drawText(QRect(0, 0, all.width(), caption), Qt::AlignCenter, QStringLiteral("before"));
        painter.drawText(QRect(all.width() + 12, 0, all.width(), caption), Qt::AlignCenter,
            QStringLiteral("after (natural skin, strengths 0.6)"));
        painter.drawImage(0, caption, before);
        painter.drawImage(all.width() + 12, caption, after);
        // Ends the painting explicitly, since the sheet is saved while the painter is still in
        // scope.
        painter.end();
        return sheet.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}
