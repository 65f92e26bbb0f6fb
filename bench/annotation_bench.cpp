// The annotation engine from the command line, driven by annotation_bench.sh:
//   annotation_bench export INPUT OUTPUT_FOLDER      writes the picture with the 200-layer scene
//   annotation_bench mvg WIDTH HEIGHT SCENE.mvg REGIONS   the same scene for ImageMagick's -draw
//                                                    (REGIONS: one mosaic "WxH+X+Y BLOCK" a line)
//   annotation_bench [benchmark options]             milliseconds per edit step on a 1080p canvas
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/annotation/AnnotationScrollView.h"
#include "features/enhancement/annotation/ImageAnnotationService.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

using Layer = AnnotationLayer;

// 200 layers: arrows, rectangles, highlights, texts and badges in turn; every 20th a mosaic and
// every 25th a magnifier instead.
QList<Layer> scene()
{
    // Positions and sizes are fractions of the picture, so one scene fits any resolution. x and y
    // stay between 0.05 and 0.90, and the widest shape adds 0.08, which keeps the shapes inside
    // the picture.
    QList<Layer> layers;
    const QColor colours[] = {QColor(255, 59, 48), QColor(255, 204, 0), QColor(0, 122, 255), QColor(52, 199, 89)};
    for (int i = 0; i < 200; ++i) {
        const double x = 0.05 + 0.85 * std::fmod(i * 0.137, 1.0);
        const double y = 0.05 + 0.85 * std::fmod(i * 0.291, 1.0);
        // Four colours against a cycle of five kinds: the arrows at 0, 5, 10 and 15 take colours
        // 0, 1, 2 and 3, so no kind is tied to one colour.
        const QColor colour = colours[i % 4];
        // The order of the tests decides a tie: 99 and 199 fit both this test and the next and
        // become magnifiers. Both tests match only numbers with i % 5 == 4, so they replace badges
        // and leave the other four kinds at 40 layers each.
        if (i % 25 == 24)
            layers.append(Layer::Magnifier {{x, y}, 0.06, 2, colour});
        else if (i % 20 == 19)
            layers.append(Layer::Mosaic {QRectF(x, y, 0.08, 0.06)});
        else if (i % 5 == 0)
            layers.append(Layer::Arrow {{x, y}, {x + 0.08, y + 0.03}, colour, 1});
        else if (i % 5 == 1)
            layers.append(Layer::Rectangle {QRectF(x, y, 0.07, 0.05), colour, 1});
        else if (i % 5 == 2)
            layers.append(
                Layer::Highlight {{{x, y}, {x + 0.02, y + 0.01}, {x + 0.04, y}, {x + 0.06, y + 0.02}}, colour, 1});
        else if (i % 5 == 3)
            layers.append(Layer::Text {QStringLiteral("Note %1").arg(i), {x, y}, colour});
        else
            layers.append(Layer::Number {i, {x, y}, colour});
    }
    return layers;
}

// The colour as one quoted MVG argument, with alpha from 0 to 1: the first colour at 0.45 gives
// 'rgba(255,59,48,0.45)'.
QString mvgColour(const QColor &colour, double alpha = 1)
{
    return QStringLiteral("'rgba(%1,%2,%3,%4)'").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// Returns the process's exit code: 1 when either output cannot be opened, otherwise 0. w and h are
// the picture's size in pixels and turn the scene's fractions into coordinates.
int writeMvg(double w, double h, const QString &mvgPath, const QString &regionsPath)
{
    QFile mvgFile(mvgPath);
    QFile regionsFile(regionsPath);
    if (!mvgFile.open(QIODevice::WriteOnly) || !regionsFile.open(QIODevice::WriteOnly))
        return 1;
    // The streams are declared after their files, so they are destroyed first and flush their
    // buffers while the files are still open.
    QTextStream mvg(&mvgFile);
    QTextStream regions(&regionsFile);
    // Block and stroke sizes come from the engine's own functions, so that both programs draw the
    // same amount of work.
    const double block = ImageAnnotationService::mosaicBlockSize({w, h});
    // ImageMagick 6.9 refuses some polylines after "stroke-linecap round": butt caps there.
    mvg << "fill none\n";
    // Each drawing branch sets its own stroke. The fill is shared state: it stays "none" between
    // layers, and the branches that change it must put it back. A magnifier matches no branch and
    // leaves no line in either file.
    for (const Layer &layer : scene()) {
        if (const auto *a = layer.as<Layer::Arrow>()) {
            const QPointF s(a->start.x() * w, a->start.y() * h), e(a->end.x() * w, a->end.y() * h);
            // The angle is taken after scaling, because a picture that is not square changes it:
            // the first arrow rises 0.03 over 0.08, yet at 1920 x 1080 that is 32.4 over 153.6
            // pixels, about 12 degrees instead of 21. The head runs from one barb through the tip
            // to the other, each barb 30 degrees off the shaft.
            const double angle = std::atan2(e.y() - s.y(), e.x() - s.x()), length = Layer::arrowHeadLength(w);
            mvg << "stroke " << mvgColour(a->color) << "\nstroke-width " << Layer::arrowWidth(w) << "\nline " << s.x()
                << ',' << s.y() << ' ' << e.x() << ',' << e.y() << "\npolyline "
                << e.x() - length * std::cos(angle - M_PI / 6) << ',' << e.y() - length * std::sin(angle - M_PI / 6)
                << ' ' << e.x() << ',' << e.y() << ' ' << e.x() - length * std::cos(angle + M_PI / 6) << ','
                << e.y() - length * std::sin(angle + M_PI / 6) << '\n';
        } else if (const auto *r = layer.as<Layer::Rectangle>()) {
            // MVG wants two opposite corners here, not a corner and a size.
            mvg << "stroke " << mvgColour(r->color) << "\nstroke-width " << Layer::rectangleWidth(w) << "\nrectangle "
                << r->rect.left() * w << ',' << r->rect.top() * h << ' ' << r->rect.right() * w << ','
                << r->rect.bottom() * h << '\n';
        } else if (const auto *hl = layer.as<Layer::Highlight>()) {
            // One polyline for the whole stroke, so the translucent colour is laid down once and
            // does not darken where segments meet.
            mvg << "stroke " << mvgColour(hl->color, 0.45) << "\nstroke-width " << Layer::highlightWidth(w)
                << "\npolyline";
            for (const QPointF &p : hl->points)
                mvg << ' ' << p.x() * w << ',' << p.y() * h;
            mvg << '\n';
        } else if (const auto *t = layer.as<Layer::Text>()) {
            // MVG places text by its baseline, so y moves down by one font size to put the text
            // below its origin. The outline is 2% of that size.
            const double size = Layer::textSize(w);
            mvg << "stroke 'rgba(0,0,0,0.4)'\nstroke-width " << 0.02 * size << "\nfill " << mvgColour(t->color)
                << "\nfont-size " << size << "\ntext " << t->origin.x() * w << ',' << t->origin.y() * h + size << " '"
                << t->string << "'\nfill none\n";
        } else if (const auto *n = layer.as<Layer::Number>()) {
            // An MVG circle is its centre and a point on its edge, hence the second point one
            // radius to the right. With a radius of 20 the digits are 22 high and start 10 left of
            // and 10 below the centre.
            const double radius = Layer::badgeRadius(w);
            const QPointF c(n->center.x() * w, n->center.y() * h);
            mvg << "stroke white\nstroke-width 2\nfill " << mvgColour(n->color) << "\ncircle " << c.x() << ',' << c.y()
                << ' ' << c.x() + radius << ',' << c.y() << "\nstroke none\nfill white\nfont-size " << 1.1 * radius
                << "\ntext " << c.x() - radius / 2 << ',' << c.y() + radius / 2 << " '" << n->value << "'\nfill none\n";
        } else if (const auto *m = layer.as<Layer::Mosaic>()) {
            // Mosaics are not drawn but listed as regions in whole pixels. At 1920 x 1080 layer 19
            // becomes 154x65+1080+540, followed by the block size.
            regions << qRound(m->rect.width() * w) << 'x' << qRound(m->rect.height() * h) << '+'
                    << qRound(m->rect.x() * w) << '+' << qRound(m->rect.y() * h) << ' ' << block << '\n';
        }
    }
    return 0;
}

// Prints the path of the rendered picture for the calling script; a ProcessingError becomes a
// message and exit code 1.
int exportScene(const QString &input, const QString &folder)
{
    try {
        const QString out = ImageAnnotationService(FileExportService(folder)).render(input, scene());
        std::printf("%s\n", qPrintable(out));
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}

// Delivers the event synchronously: the target's handler has finished when this returns, so the
// event can live on the stack. A release reports no button as held, since the left one has just
// gone up.
void send(QWidget *target, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// One drag step of a layer on a 1920 x 1080 canvas of a 1080p picture with the scene, and the
// repaint it causes.
void editStep(benchmark::State &state)
{
    AnnotationScrollView canvas;
    canvas.resize(1920, 1080);
    canvas.show();
    AnnotationCanvasView view;
    view.image = QImage(1920, 1080, QImage::Format_RGB32);
    view.image.fill(QColor(120, 150, 170));
    view.layers = scene();
    // A badge in the middle, appended last and selected (index 200), gives the press at the centre
    // a known layer to grab.
    view.layers.append(Layer::Number {999, {0.5, 0.5}, Qt::red});
    view.selectedIndex = int(view.layers.size()) - 1;
    canvas.onChange = [&view](int index, const Layer &layer) { view.layers[index] = layer; };
    canvas.update(view);
    canvas.setZoomScale(double(state.range(0)));
    // Asked for after the zoom is set, so that the press lands on the picture's centre at the
    // scale under test.
    const QPointF centre
        = canvas.toViewport(QPointF(canvas.fittedSize().width() / 2, canvas.fittedSize().height() / 2));
    send(canvas.viewport(), QEvent::MouseButtonPress, centre);
    int step = 0;
    for (auto _ : state) {
        // The offset cycles through 10 to 49 across and 0 to 16 down, so consecutive steps never
        // repeat a position: step 39 is (49, 5) and step 40 is (10, 6).
        send(canvas.viewport(), QEvent::MouseMove, centre + QPointF(10 + step % 40, step % 17));
        // No event loop runs here, so grab() forces the painting inside the timed step.
        benchmark::DoNotOptimize(canvas.viewport()->grab());
        ++step;
    }
    send(canvas.viewport(), QEvent::MouseButtonRelease, centre);
}
// The arguments are the zoom scales, 1 and 3.
BENCHMARK(editStep)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes before the argument counts are tested: Qt removes the options it knows, such as
    // -platform, from argc and argv.
    QApplication app(argc, argv);
    SharedImageProcessingContext::configureDecoding();
    // A mode needs its exact number of arguments; everything else goes on to the benchmark
    // library.
    if (argc == 4 && std::strcmp(argv[1], "export") == 0)
        return exportScene(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 6 && std::strcmp(argv[1], "mvg") == 0)
        return writeMvg(
            std::atof(argv[2]), std::atof(argv[3]), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
