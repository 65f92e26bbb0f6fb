// The portrait analysis on one photo: milliseconds of the validated landmark detection and of the
// mask analysis (canvas masks and their recipes), and of rendering every mask at full size.
// Usage: portrait_analysis_bench make WIDTH HEIGHT FIXTURE OUT.jpg   (the fixture pasted centred)
//        portrait_analysis_bench run IMAGE [REPEATS]
//        portrait_analysis_bench parallel IMAGE THREADS   (analyses side by side; for -DSANITIZE=thread:
//          TSAN_OPTIONS=suppressions=bench/portrait_analysis_tsan.supp portrait_analysis_bench parallel ... 8)

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

namespace {

// Takes the list by value, so sorting leaves the caller's samples in measured order. With an even
// count it returns the upper of the two middle values, so 10 and 20 give 20; an empty list gives 0
// instead of indexing past the end.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Returns an exit code: 1 when the fixture cannot be read or the result cannot be written. A 1000
// x 800 fixture on a 4000 x 3000 canvas lands at (1500, 1100); one larger than the canvas gets
// negative offsets, so its edges are clipped and its middle stays.
int make(int width, int height, const QString &fixture, const QString &out)
{
    const QImage photo(fixture);
    if (photo.isNull())
        return 1;
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor(128, 128, 124));
    QPainter painter(&canvas);
    painter.drawImage(QPoint((width - photo.width()) / 2, (height - photo.height()) / 2), photo);
    // Painting has to finish before the canvas is read for saving, because the painter is still
    // alive at that point.
    painter.end();
    return canvas.save(out, "JPEG", 92) ? 0 : 1;
}

int run(const QString &path, int repeats)
{
    const QImage image(path);
    if (image.isNull())
        return 1;
    QElapsedTimer clock;
    clock.start();
    // The first pass also reads the landmark model.
    std::vector<VisionFaceObservation> faces = PortraitRetouchService::detectFaceLandmarks(image, true);
    // Kept out of the detection samples, so the cost of loading the model shows only in
    // first_detection_ms and not in the median.
    const double firstMs = double(clock.nsecsElapsed()) / 1e6;
    std::vector<double> detection, analysis, render;
    for (int i = 0; i < repeats; ++i) {
        clock.restart();
        // The result replaces the earlier faces, so each analysis works on the detection timed
        // just before it, and the printed face count is that of the last pass.
        faces = PortraitRetouchService::detectFaceLandmarks(image, true);
        detection.push_back(double(clock.nsecsElapsed()) / 1e6);
        try {
            clock.restart();
            const PortraitMasks masks = PortraitRetouchService::analyze(image, faces, std::nullopt, false, true);
            analysis.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            // Covers the whole mask extent from the origin, with fractional sizes cut down to
            // whole pixels.
            const QRect all(0, 0, int(masks.extent.width()), int(masks.extent.height()));
            // The rendered images are thrown away, since only the time counts. One render sample
            // is the sum over all ten masks, not the time of a single one.
            for (const ImageRecipe *mask :
                {&masks.skin, &masks.facialSkin, &masks.midfaceFoldZone, &masks.underEye, &masks.eyesDetail,
                    &masks.lips, &masks.teeth, &masks.cheeksBlush, &masks.highlightZone, &masks.shadowZone})
                mask->renderMask(all);
            render.push_back(double(clock.nsecsElapsed()) / 1e6);
        } catch (const std::exception &error) {
            // One failed pass ends the run, and the samples gathered so far are not printed.
            std::fprintf(stderr, "analysis failed: %s\n", error.what());
            return 1;
        }
    }
    std::printf("faces=%zu first_detection_ms=%.1f detection_ms=%.1f analysis_ms=%.1f render_ms=%.1f\n", faces.size(),
        firstMs, median(detection), median(analysis), median(render));
    return 0;
}

// Analyses of one photo on `threads` threads at once must give identical masks.
int parallel(const QString &path, int threads)
{
    const QImage image(path);
    if (image.isNull())
        return 1;
    // Sized before any thread starts and not resized afterwards, so each thread can fill its own
    // element without a lock. A count of 0, or text that toInt() reads as 0, still gives one
    // thread.
    std::vector<std::vector<QImage>> rendered(size_t(std::max(1, threads)));
    std::vector<std::thread> running;
    for (size_t i = 0; i < rendered.size(); ++i) {
        // The index is captured by value because the loop changes it while earlier threads run.
        // The image and the results are captured by reference and outlive the threads, which are
        // joined below.
        running.emplace_back([&image, &rendered, i] {
            try {
                const PortraitMasks masks
                    = PortraitRetouchService::analyze(image, std::nullopt, std::nullopt, true, true);
                const QRect all(0, 0, int(masks.extent.width()), int(masks.extent.height()));
                for (const ImageRecipe *mask : {&masks.skin, &masks.lips, &masks.teeth, &masks.underEye})
                    rendered[i].push_back(mask->renderMask(all));
                // This mask may be absent, so the lists can hold four or five images.
                if (masks.personForeground)
                    rendered[i].push_back(masks.personForeground->renderMask(all));
            } catch (const std::exception &) { }
        });
    }
    // Joining comes before the results are read, and destroying a thread that is still joinable
    // would terminate the program.
    for (std::thread &thread : running)
        thread.join();
    // Compares every list with the first thread's, pixel by pixel. If all threads threw before
    // rendering anything, their lists would be equal but empty, so the emptiness test turns that
    // into "no".
    const bool same = std::all_of(rendered.begin(), rendered.end(),
        [&rendered](const std::vector<QImage> &masks) { return !masks.empty() && masks == rendered.front(); });
    std::printf("threads=%zu identical=%s\n", rendered.size(), same ? "yes" : "no");
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QStringLiteral("make"))
        return make(args[2].toInt(), args[3].toInt(), args[4], args[5]);
    // REPEATS defaults to 3 and is raised to at least 1, so the medians have a sample.
    if ((args.size() == 3 || args.size() == 4) && args[1] == QStringLiteral("run"))
        return run(args[2], args.size() == 4 ? std::max(1, args[3].toInt()) : 3);
    if (args.size() == 4 && args[1] == QStringLiteral("parallel"))
        return parallel(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: portrait_analysis_bench make W H FIXTURE OUT.jpg | run IMAGE [REPEATS]\n");
    return 2;
}
