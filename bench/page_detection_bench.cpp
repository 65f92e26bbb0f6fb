// Page detection, perspective correction and shadow removal on seeded synthetic photos,
// for bench/page_detection.sh. Not run by ctest.
//
//   page_detection_bench --count N --baseline FILE --sheet OUT.png --convert PROGRAM
//   page_detection_bench --photos DIR [--jobs N] [--sheet MISSES.png]
//
// With --photos, only the photos listed in DIR/truth.tsv (a file name, then the page's
// top-left, top-right, bottom-right and bottom-left corners as x and y fractions of the
// photo, origin top left, then an optional kind): each is detected in document mode as the
// scan tool imports it. Prints per kind and in all the hit rate (corners within 0.02 of the
// diagonal), how often nothing was found (the whole photo is kept), the wrong-outline rate
// (an outline taken that is farther from the page than the whole photo) and milliseconds per
// photo, then the misses. --jobs detects that many photos at once (each timed on its own).
//
// Detection: N photos in three difficulties (clean, cluttered, low contrast); a hit is an
// outline whose corners are all within 0.02 of the truth. Prints the hit rate per
// difficulty beside the baseline file's, the milliseconds per photo, and how often the
// classical document segmentation alone hits or gives a wrong outline; writes a
// contact sheet of found outlines (truth green, found yellow, a miss marked red).
// Screens, framed objects and the foreground fallback: N / 4 photos, hit rates per kind
// beside the baseline, milliseconds per photo and the masker's own time; a row on the sheet.
// Correction and flattening: ours against ImageMagick's -distort Perspective and a
// divide-by-blur, each end to end from a PNG file to a PNG file: time ratio ours/peer and
// the mean grey error against the true flat page. Asserts nothing.
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "shared/scanner/DocumentPageTransformer.h"
#include "shared/scanner/DocumentRectangleDetector.h"
#include "platform/vision/VisionImageRequestHandler.h"
#include "support/SyntheticPagePhoto.h"

namespace {

using Difficulty = SyntheticPagePhoto::Difficulty;

// Case::difficulty is an index into this array, so its order sets the order of the table and the
// sheet. compareCorrection relies on clean being index 0, and the names are the keys looked up in
// the baseline file.
const std::array<std::pair<Difficulty, const char *>, 3> difficulties {
    {{Difficulty::clean, "clean"}, {Difficulty::cluttered, "cluttered"}, {Difficulty::lowContrast, "low-contrast"}}};

// One synthetic photo and its results, filled in stages by main: difficulty and seed first, then
// the photo, then the full detector's outline and time, and last the segmentation-only error.
struct Case
{
    size_t difficulty;
    quint32 seed;
    SyntheticPagePhoto::Photo photo;
    std::optional<DocumentQuad> found;
    // Stays 1 when no outline is found. Hit tests also check found, so this default is not
    // mistaken for a measured error.
    double error = 1;
    double milliseconds = 0;
    // The classical document segmentation alone: its outline's error, 1 when it found none.
    double segmentationError = 1;
};

// Expects the corners in the order top-left, top-right, bottom-right, bottom-left.
DocumentQuad truthQuad(const std::array<QPointF, 4> &c)
{
    return {c[0], c[1], c[2], c[3]};
}

// Returns the largest distance between matching corners. Both outlines are first put in the same
// order for the image, so a different starting corner does not count as an error. Distances are in
// fractions of width and height: on a 3000 by 4000 photo, a corner off by 30 pixels across and 40
// down differs by 0.01 on both axes, giving about 0.014, which is within the 0.02 limit.
double cornerError(const DocumentQuad &found, const DocumentQuad &truth, const QSize &size)
{
    const DocumentQuad a = found.orderedForImage(size), b = truth.orderedForImage(size);
    double worst = 0;
    for (const auto &[p, q] : {std::pair {a.topLeft, b.topLeft}, {a.topRight, b.topRight},
             {a.bottomRight, b.bottomRight}, {a.bottomLeft, b.bottomLeft}})
        worst = std::max(worst, std::hypot(p.x() - q.x(), p.y() - q.y()));
    return worst;
}

// Scales fractional corners to a drawing or pixel size. A size of 1 by 1 leaves them as fractions,
// which intersectionOverUnion uses.
QPolygonF polygon(const DocumentQuad &q, const QSizeF &size)
{
    QPolygonF result;
    for (const QPointF &c : {q.topLeft, q.topRight, q.bottomRight, q.bottomLeft})
        result << QPointF(c.x() * size.width(), c.y() * size.height());
    return result;
}

// Mean absolute grey difference, in percent, after scaling `candidate` to the reference.
double greyError(const QImage &reference, const QImage &candidate)
{
    // Grayscale8 stores one byte per pixel, so the loop below can index scan lines by x. Both
    // images must have this format and the same size.
    const QImage a = reference.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = candidate.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
    // The mean difference is divided by the full grey range: an average of 5.1 levels out of 255
    // gives 2 percent.
    return sum / (double(a.width()) * a.height()) / 255 * 100;
}

// Reads lines of a name, a tab and a hit rate in percent. A file that cannot be opened gives an
// empty map, and the tables then print "-" in the baseline column. If a name occurs twice, the
// later line wins.
std::map<QString, double> readBaseline(const QString &path)
{
    std::map<QString, double> baseline;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return baseline;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
        if (fields.size() == 2 && !fields[0].startsWith(QLatin1Char('#')))
            baseline[fields[0]] = fields[1].toDouble();
    }
    return baseline;
}

// A white contact sheet of `size` and a painter on it with the labels' font.
void beginSheet(QImage &sheet, QPainter &painter, const QSize &size)
{
    // The painter stays active on this image after the function returns, so the caller must keep
    // the sheet alive and call painter.end() before saving it.
    sheet = QImage(size, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    painter.begin(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
}

// Draws one cell of a sheet: the photo, the true outline, the found outline if there is one, and a
// text line below. Both outlines are fractions of the photo, so scaling them by the thumbnail's
// size puts them in the right place at any scale.
void drawThumb(QPainter &painter, const QPointF &origin, const QSizeF &size, int label, const QImage &image,
    const DocumentQuad &truth, const std::optional<DocumentQuad> &found, bool hit, const QString &text)
{
    // The translation and pens set here are undone by restore(), so the next cell again starts
    // from the sheet's own origin.
    painter.save();
    // Callers pass a size 4 pixels smaller than the cell; the shift of 2 centres the photo in it
    // and leaves a gap between neighbours.
    painter.translate(origin + QPointF(2, 2));
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    painter.setPen(QPen(Qt::green, 1.5));
    painter.drawPolygon(polygon(truth, size));
    if (found) {
        // Dashed and drawn over the truth, so the green line stays visible through the gaps when
        // the two coincide.
        painter.setPen(QPen(hit ? QColor(255, 220, 0) : Qt::red, 2.5, Qt::DashLine));
        painter.drawPolygon(polygon(*found, size));
    }
    painter.setPen(hit ? Qt::black : Qt::red);
    painter.drawText(QRectF(0, size.height() + 1, size.width(), label), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

// The screen, framed-object and foreground-fallback kinds: a screen in its bezel found in
// screen mode (the inner outline), a framed picture in object mode (the outer one), and a
// rounded object on a plain table in document mode through the fallback (a hit when its
// outline overlaps the object's box by 80 % or more).
enum class FrameKind { screen, object, fallback };
// FrameCase::kind indexes this array. As with the difficulties, the order decides the table rows
// and the names are baseline keys.
const std::array<std::pair<FrameKind, const char *>, 3> frameKinds {
    {{FrameKind::screen, "screen"}, {FrameKind::object, "framed-object"}, {FrameKind::fallback, "fallback"}}};

// One photo of the frame kinds. The meaning of score depends on the kind, so code that needs a
// verdict should read hit rather than compare score itself.
struct FrameCase
{
    size_t kind;
    quint32 seed;
    SyntheticPagePhoto::Photo photo;
    DocumentQuad truth;
    std::optional<DocumentQuad> found;
    // For screen and framed-object this is the corner error, where lower is better and 1 means
    // nothing found. For fallback it is the overlap share, where higher is better and 0 means
    // nothing found.
    double score = 0;
    bool hit = false;
    double milliseconds = 0;
    // Measured for the fallback kind alone; the others leave it at 0 and their table cell shows
    // "-".
    double maskerMilliseconds = 0;
};

// Estimates the overlap by testing 200 by 200 points spread over the photo. If one box covers the
// left half of the photo and the other the same area without its leftmost tenth of the photo, 100
// and 80 columns of points fall inside them, so the result is 16000 / 20000 = 0.8, just enough for
// a hit.
double intersectionOverUnion(const DocumentQuad &a, const DocumentQuad &b)
{
    const QPolygonF pa = polygon(a, QSizeF(1, 1)), pb = polygon(b, QSizeF(1, 1));
    int both = 0, either = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // Adding 0.5 samples the centre of a grid cell, so points do not sit on the photo's
            // border. Parts of an outline outside the photo are not sampled.
            const QPointF p((i + 0.5) / 200, (j + 0.5) / 200);
            const bool inA = pa.containsPoint(p, Qt::OddEvenFill), inB = pb.containsPoint(p, Qt::OddEvenFill);
            both += inA && inB;
            either += inA || inB;
        }
    }
    // Two outlines too small to contain a sample point would divide zero by zero, so they score 0.
    return either > 0 ? double(both) / either : 0;
}

std::vector<FrameCase> benchFrameKinds(int count, const std::map<QString, double> &baseline)
{
    std::vector<FrameCase> cases;
    // Kinds are dealt out in turn, so their counts differ by one at most. The seed follows from
    // the index, which makes a photo reproducible from the seed in the miss list.
    for (int i = 0; i < count; ++i)
        cases.push_back({static_cast<size_t>(i) % frameKinds.size(), static_cast<quint32>(2000 + i), {}, {}, {}});
    // Generation runs in parallel and blocks until done; each call changes its own element.
    // Detection below runs one photo at a time, so that other photos do not compete for the
    // processor while it is timed.
    QtConcurrent::blockingMap(cases, [](FrameCase &c) {
        switch (frameKinds[c.kind].first) {
        case FrameKind::screen:
            c.photo = SyntheticPagePhoto::framed(c.seed, SyntheticPagePhoto::Framed::screen);
            // The target is the inner outline, so an answer that follows the bezel's outer edge is
            // measured against the wrong border and scores worse.
            c.truth = truthQuad(*c.photo.innerCorners);
            break;
        case FrameKind::object:
            c.photo = SyntheticPagePhoto::framed(c.seed, SyntheticPagePhoto::Framed::picture);
            c.truth = truthQuad(*c.photo.corners);
            break;
        case FrameKind::fallback:
            c.photo = SyntheticPagePhoto::object(c.seed);
            c.truth = truthQuad(*c.photo.corners);
            break;
        }
    });
    const DocumentRectangleDetector detector;
    for (FrameCase &c : cases) {
        const FrameKind kind = frameKinds[c.kind].first;
        // The mode must match the truth chosen during generation: screen mode is judged by the
        // inner corners, object and document mode by the outer ones.
        const ScanMode mode = kind == FrameKind::screen ? ScanMode::screen
            : kind == FrameKind::object                 ? ScanMode::object
                                                        : ScanMode::document;
        QElapsedTimer timer;
        timer.start();
        c.found = detector.detect(c.photo.image, DocumentRectangleDetector::defaultMaxDim,
            DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, mode, true);
        c.milliseconds = timer.nsecsElapsed() / 1e6;
        if (kind == FrameKind::fallback) {
            // Runs the mask pass again on its own, after milliseconds has been stored, so the
            // second run does not inflate the detector's time. The image is prepared before the
            // restart and is not part of the masker's figure.
            const QImage prepared
                = DocumentRectangleDetector::preparedImage(c.photo.image, DocumentRectangleDetector::defaultMaxDim);
            timer.restart();
            DocumentRectangleDetector::runForegroundMaskPass(
                VisionImageRequestHandler(prepared, QImageIOHandler::TransformationNone));
            c.maskerMilliseconds = timer.nsecsElapsed() / 1e6;
            c.score = c.found ? intersectionOverUnion(*c.found, c.truth) : 0;
            c.hit = c.score >= 0.8;
        } else {
            c.score = c.found ? cornerError(*c.found, c.truth, c.photo.image.size()) : 1;
            // Testing found as well as the score keeps the placeholder score of 1 apart from
            // measured errors.
            c.hit = c.found && c.score <= 0.02;
        }
    }
    std::printf("\n%-14s %7s %9s %10s %9s %8s %12s\n", "kind", "photos", "hit rate", "baseline", "nothing", "ms/photo",
        "masker ms");
    for (size_t k = 0; k < frameKinds.size(); ++k) {
        int n = 0, hits = 0, nothing = 0;
        double ms = 0, masker = 0;
        for (const FrameCase &c : cases) {
            if (c.kind != k)
                continue;
            ++n;
            hits += c.hit;
            nothing += !c.found;
            ms += c.milliseconds;
            masker += c.maskerMilliseconds;
        }
        const QString name = QLatin1String(frameKinds[k].second);
        const auto base = baseline.find(name);
        // The strings behind qPrintable are temporaries that live until the end of this statement.
        // Moving such a pointer into a variable first would leave it dangling. std::max(n, 1)
        // keeps an empty kind from dividing by zero.
        std::printf("%-14s %7d %8.1f%% %10s %9d %8.0f %12s\n", qPrintable(name), n, 100.0 * hits / std::max(n, 1),
            base == baseline.end() ? "-" : qPrintable(QStringLiteral("%1%").arg(base->second, 0, 'f', 1)), nothing,
            ms / std::max(n, 1),
            frameKinds[k].first == FrameKind::fallback ? qPrintable(QString::number(masker / std::max(n, 1), 'f', 0))
                                                       : "-");
    }
    std::printf("(no peer on Debian 12 finds screens, framed objects or foreground objects; hits: corners within "
                "0.02, the fallback by overlap of 80 %% with the object's box)\n");
    std::printf("misses (kind seed: score, or none):");
    for (const FrameCase &c : cases) {
        if (!c.hit)
            std::printf(" %s %u: %s", frameKinds[c.kind].second, c.seed,
                c.found ? qPrintable(QString::number(c.score, 'f', 3)) : "none");
    }
    std::printf("\n");
    // Handed back so that writeSheet can draw these photos without detecting them again.
    return cases;
}

// The three page modes on open books, half on a desk and half filling the photo: a hit when
// every corner of the answer lies within 0.03 of the page's (in `page` mode, of either page).
void benchBookModes(int count, const std::map<QString, double> &baseline)
{
    struct BookCase
    {
        quint32 seed;
        bool fillsFrame;
        SyntheticPagePhoto::Book book;
    };
    std::vector<BookCase> books;
    // Odd indexes fill the frame and even ones lie on a desk, so the two framings are split evenly
    // or differ by one.
    for (int i = 0; i < count; ++i)
        books.push_back({static_cast<quint32>(3000 + i), i % 2 == 1, {}});
    QtConcurrent::blockingMap(books, [](BookCase &c) {
        SyntheticPagePhoto::BookOptions options;
        options.fillsFrame = c.fillsFrame;
        c.book = SyntheticPagePhoto::book(c.seed, options);
    });
    // Unlike cornerError, this compares corners by name without reordering them. An outline with
    // the right corners under other names counts as an error here.
    const auto worstError = [](const DocumentQuad &found, const std::array<QPointF, 4> &truth) {
        const QPointF corners[] = {found.topLeft, found.topRight, found.bottomRight, found.bottomLeft};
        double worst = 0;
        for (size_t i = 0; i < 4; ++i)
            worst = std::max(worst, std::hypot(corners[i].x() - truth[i].x(), corners[i].y() - truth[i].y()));
        return worst;
    };
    const std::array<std::pair<ScanMode, const char *>, 3> modes {
        {{ScanMode::page, "page"}, {ScanMode::leftPage, "left-page"}, {ScanMode::rightPage, "right-page"}}};
    const DocumentRectangleDetector detector;
    std::printf("\n%-14s %7s %9s %10s %9s %8s %14s\n", "page mode", "photos", "hit rate", "baseline", "nothing",
        "ms/photo", "close-framed");
    // Each mode goes over the same books, so the rows differ by mode and not by photo.
    for (const auto &[mode, name] : modes) {
        int hits = 0, nothing = 0, closeHits = 0, closeCount = 0;
        double ms = 0;
        for (const BookCase &c : books) {
            QElapsedTimer timer;
            timer.start();
            const std::optional<DocumentQuad> found
                = detector.detect(c.book.image, DocumentRectangleDetector::defaultMaxDim,
                    DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, mode, false);
            ms += timer.nsecsElapsed() / 1e6;
            bool hit = false;
            if (found) {
                const double left = worstError(*found, c.book.leftPage);
                const double right = worstError(*found, c.book.rightPage);
                // The side modes must return their own page, while page mode may return either.
                // With a left error of 0.40 and a right error of 0.01, page and right-page score a
                // hit and left-page a miss.
                const double error = mode == ScanMode::leftPage ? left
                    : mode == ScanMode::rightPage               ? right
                                                                : std::min(left, right);
                hit = error <= 0.03;
            }
            hits += hit;
            nothing += !found;
            // Counts the photos filled by the book separately, so the last column gives the hit
            // rate for that half alone.
            closeCount += c.fillsFrame;
            closeHits += c.fillsFrame && hit;
        }
        const int n = int(books.size());
        const auto base = baseline.find(QLatin1String(name));
        std::printf("%-14s %7d %8.1f%% %10s %9d %8.0f %13.1f%%\n", name, n, 100.0 * hits / std::max(n, 1),
            base == baseline.end() ? "-" : qPrintable(QStringLiteral("%1%").arg(base->second, 0, 'f', 1)), nothing,
            ms / std::max(n, 1), 100.0 * closeHits / std::max(closeCount, 1));
    }
    std::printf("(no peer on Debian 12 finds the pages of an open book; hits: corners within 0.03)\n");
}

// Draws the page photos first, up to two rows per difficulty, and the frame kinds below them. It
// keeps pointers into both vectors, so neither may change while the sheet is being drawn.
void writeSheet(const std::vector<Case> &cases, const std::vector<FrameCase> &frameCases, const QString &path)
{
    const int perDifficulty = 12, columns = 6, thumbWidth = 160, thumbHeight = 213, label = 16;
    std::vector<const Case *> shown;
    for (size_t d = 0; d < difficulties.size(); ++d) {
        int n = 0;
        // The && stops n from growing on photos of other difficulties, so this picks the first 12
        // of the current one.
        for (const Case &c : cases)
            if (c.difficulty == d && n++ < perDifficulty)
                shown.push_back(&c);
    }
    std::vector<const FrameCase *> frames;
    // Six columns shared by three kinds gives two photos per kind, which fills one row. A fourth
    // kind would get 6 / 4 = 1 photo.
    for (size_t k = 0; k < frameKinds.size(); ++k) {
        int n = 0;
        for (const FrameCase &c : frameCases)
            if (c.kind == k && n++ < columns / int(frameKinds.size()))
                frames.push_back(&c);
    }
    // Rounds up so that a part-filled row still gets space: 36 photos give 41 / 6 = 6 rows, and 7
    // photos give 12 / 6 = 2.
    const int pageRows = (static_cast<int>(shown.size()) + columns - 1) / columns;
    const int rows = pageRows + (static_cast<int>(frames.size()) + columns - 1) / columns;
    QImage sheet;
    QPainter painter;
    beginSheet(sheet, painter, QSize(columns * thumbWidth, rows * (thumbHeight + label)));
    for (size_t i = 0; i < shown.size(); ++i) {
        const Case &c = *shown[i];
        // Integer division picks the row and the remainder the column. Photo 8 goes to column 2,
        // row 1, at x 320 and y 229.
        const QPointF origin((i % columns) * thumbWidth, (i / columns) * (thumbHeight + label));
        const QSizeF size(thumbWidth - 4, thumbHeight - 4);
        drawThumb(painter, origin, size, label, c.photo.image, truthQuad(*c.photo.corners), c.found,
            c.found && c.error <= 0.02,
            QStringLiteral("%1 %2: %3")
                .arg(QLatin1String(difficulties[c.difficulty].second))
                .arg(c.seed)
                .arg(c.found ? QString::number(c.error, 'f', 3) : QStringLiteral("none")));
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameCase &c = *frames[i];
        const QPointF origin((i % columns) * thumbWidth, (pageRows + int(i / columns)) * (thumbHeight + label));
        // The height follows the photo's own proportions, unlike the fixed box used for the page
        // photos above, so photos of another shape are not stretched.
        const QSizeF size(thumbWidth - 4, (thumbWidth - 4) * c.photo.image.height() / double(c.photo.image.width()));
        drawThumb(painter, origin, size, label, c.photo.image, c.truth, c.found, c.hit,
            QStringLiteral("%1 %2: %3")
                .arg(QLatin1String(frameKinds[c.kind].second))
                .arg(c.seed)
                .arg(c.found ? QString::number(c.score, 'f', 3) : QStringLiteral("none")));
    }
    // Painting must be finished before the image is converted and saved.
    painter.end();
    // An indexed image holds at most 256 colours, one byte per pixel instead of four, at some loss
    // of colour accuracy.
    sheet.convertToFormat(QImage::Format_Indexed8).save(path);
}

// Seconds for one run of `program` with `arguments`, or -1 when it fails.
double timedRun(const QString &program, const QStringList &arguments)
{
    // The clock starts before the process does, so its start-up, reading and writing are all part
    // of the result.
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    // Covers a program that cannot be started, one that runs longer than two minutes, a crash and
    // a non-zero exit code. Callers test for a negative value, which a successful run cannot give.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Both sides get the true corners instead of detected ones, so detection errors do not affect the
// comparison. Intermediate files go to a temporary directory that is removed when the function
// returns.
void compareCorrection(const std::vector<Case> &cases, const QString &convert)
{
    QTemporaryDir work;
    const DocumentPageTransformer transformer;
    double oursCorrect = 0, peerCorrect = 0, oursFlatten = 0, peerFlatten = 0;
    double oursCorrectError = 0, peerCorrectError = 0, oursFlattenError = 0, peerFlattenError = 0;
    int n = 0;
    for (const Case &c : cases) {
        // Takes clean photos until 12 have been compared. n grows only at the end of the loop, so
        // a photo that fails on the way does not use up a place.
        if (c.difficulty != 0 || n >= 12)
            continue;
        const QString input = work.filePath(QStringLiteral("photo-%1.png").arg(c.seed));
        c.photo.image.save(input);
        const DocumentQuad truth = truthQuad(*c.photo.corners);

        QElapsedTimer timer;
        timer.start();
        // The PNG is loaded inside the timed span and the result saved inside it too, because the
        // other program's time also includes reading and writing files.
        const std::optional<QImage> straight = transformer.transform(QImage(input), truth, std::nullopt);
        if (!straight)
            continue;
        const QString ours = work.filePath(QStringLiteral("ours-%1.png").arg(c.seed));
        straight->save(ours);
        const double oursSeconds = timer.nsecsElapsed() / 1e9;

        const QSize out = straight->size();
        const QSize in = c.photo.image.size();
        QStringList points;
        const QPointF corners[] = {truth.topLeft, truth.topRight, truth.bottomRight, truth.bottomLeft};
        const QPointF targets[] = {
            {0, 0}, {double(out.width()), 0}, {double(out.width()), double(out.height())}, {0, double(out.height())}};
        // Builds the control points as source and target pairs in pixels. On a 3000 by 4000 photo,
        // a top-left corner at 0.1, 0.05 becomes "300,200 0,0". The order of the four must be the
        // same in both arrays.
        for (int i = 0; i < 4; ++i)
            points << QStringLiteral("%1,%2 %3,%4")
                          .arg(corners[i].x() * in.width())
                          .arg(corners[i].y() * in.height())
                          .arg(targets[i].x())
                          .arg(targets[i].y());
        const QString peer = work.filePath(QStringLiteral("peer-%1.png").arg(c.seed));
        // The target is the size our transformer chose, so both results have equal dimensions.
        // -distort keeps the photo's canvas, so the crop cuts out the page and +repage drops the
        // leftover offset. The points are joined because -distort expects them as a single
        // argument.
        const double peerSeconds = timedRun(convert,
            {input, QStringLiteral("-virtual-pixel"), QStringLiteral("edge"), QStringLiteral("-distort"),
                QStringLiteral("Perspective"), points.join(QLatin1Char(' ')), QStringLiteral("-crop"),
                QStringLiteral("%1x%2+0+0").arg(out.width()).arg(out.height()), QStringLiteral("+repage"), peer});
        if (peerSeconds < 0)
            continue;

        // Flattening of our straightened page, against the same radius in ImageMagick.
        const double radius = DocumentPageTransformer::shadowRemovalRadius(out);
        timer.restart();
        // Loads our straightened page from its file. The other program starts from the same file,
        // so differences in the correction step do not carry over into this comparison.
        const QImage flat = transformer.applyFilter(DocumentFilterMode::shadowRemoval, QImage(ours));
        const QString oursFlat = work.filePath(QStringLiteral("ours-flat-%1.png").arg(c.seed));
        flat.save(oursFlat);
        const double oursFlatSeconds = timer.nsecsElapsed() / 1e9;
        const QString peerFlat = work.filePath(QStringLiteral("peer-flat-%1.png").arg(c.seed));
        // Divides the page by a blurred copy of itself: paper and shadow change slowly and cancel
        // out, while ink stays dark. The arguments go to the process without a shell, so the
        // parentheses need no escaping.
        const double peerFlatSeconds = timedRun(convert,
            {ours, QStringLiteral("("), QStringLiteral("+clone"), QStringLiteral("-blur"),
                QStringLiteral("0x%1").arg(radius), QStringLiteral(")"), QStringLiteral("-compose"),
                QStringLiteral("Divide_Src"), QStringLiteral("-composite"), peerFlat});
        if (peerFlatSeconds < 0)
            continue;

        // Sums are updated only after all four results exist. A photo skipped earlier adds nothing
        // to either side, so one n serves for all the averages.
        oursCorrect += oursSeconds;
        peerCorrect += peerSeconds;
        oursFlatten += oursFlatSeconds;
        peerFlatten += peerFlatSeconds;
        oursCorrectError += greyError(c.photo.page, QImage(ours));
        peerCorrectError += greyError(c.photo.page, QImage(peer));
        oursFlattenError += greyError(c.photo.page, QImage(oursFlat));
        peerFlattenError += greyError(c.photo.page, QImage(peerFlat));
        ++n;
    }
    // Returning here also keeps the averages below from dividing by zero.
    if (n == 0) {
        std::printf("\nno correction comparison: %s failed\n", qPrintable(convert));
        return;
    }
    std::printf("\n%-22s %6s %10s %10s %8s %12s %12s\n", "operation (file to file)", "pages", "ours ms", "peer ms",
        "ratio", "ours error %", "peer error %");
    // A ratio below 1 means ours is faster: 300 ms against 600 ms prints 0.50.
    std::printf("%-22s %6d %10.1f %10.1f %8.2f %12.2f %12.2f\n", "perspective correction", n, oursCorrect / n * 1000,
        peerCorrect / n * 1000, oursCorrect / peerCorrect, oursCorrectError / n, peerCorrectError / n);
    std::printf("%-22s %6d %10.1f %10.1f %8.2f %12.2f %12.2f\n", "shadow removal", n, oursFlatten / n * 1000,
        peerFlatten / n * 1000, oursFlatten / peerFlatten, oursFlattenError / n, peerFlattenError / n);
    std::printf("(errors: mean absolute grey difference from the true flat page)\n");
}

// One listed photo and its measurements. The image itself is not kept, so a large folder does not
// stay in memory; writeMissSheet loads the few it needs again.
struct PhotoCase
{
    QString file;
    QString kind;
    DocumentQuad truth;
    std::optional<DocumentQuad> found;
    double error = 1;
    // The corner error of the whole photo's outline, which is what the user is left with when
    // nothing is found. It is the yardstick for calling an outline wrong.
    double wholeError = 1;
    double milliseconds = 0;
    // One document segmentation pass alone, on the prepared image.
    double segmentationMilliseconds = 0;
};

// The misses (at most 24) on a contact sheet: truth green, found outline red.
void writeMissSheet(const std::vector<PhotoCase> &cases, const QString &folder, const QString &path)
{
    std::vector<const PhotoCase *> misses;
    // Takes the first 24 misses in the order of the list, enough for four rows of six.
    for (const PhotoCase &c : cases)
        if ((!c.found || c.error > 0.02) && misses.size() < 24)
            misses.push_back(&c);
    // Without misses no sheet is written, and a file already at that path stays as it was.
    if (misses.empty())
        return;
    const int columns = 6, thumb = 200, label = 16;
    const int rows = (int(misses.size()) + columns - 1) / columns;
    QImage sheet;
    QPainter painter;
    beginSheet(sheet, painter, QSize(columns * thumb, rows * (thumb + label)));
    for (size_t i = 0; i < misses.size(); ++i) {
        const PhotoCase &c = *misses[i];
        const QImage image = QImage(QDir(folder).filePath(c.file)).scaled(thumb - 4, thumb - 4, Qt::KeepAspectRatio);
        // The size passed is that of the scaled image, not of the cell, so the outlines fit a
        // photo that is narrower or lower than the cell.
        drawThumb(painter, QPointF((i % columns) * thumb, (i / columns) * (thumb + label)), QSizeF(image.size()), label,
            image, c.truth, c.found, false,
            QStringLiteral("%1: %2").arg(c.file, c.found ? QString::number(c.error, 'f', 3) : QStringLiteral("none")));
    }
    painter.end();
    sheet.save(path);
}

// Runs the real-photo mode from reading the list to the optional miss sheet. Returns 1 when the
// list cannot be opened or has no usable line, otherwise 0, whatever the hit rate.
int benchPhotoSet(const QString &folder, int jobs, const QString &sheetPath)
{
    QFile truthFile(QDir(folder).filePath(QStringLiteral("truth.tsv")));
    if (!truthFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "no %s\n", qPrintable(truthFile.fileName()));
        return 1;
    }
    std::vector<PhotoCase> cases;
    while (!truthFile.atEnd()) {
        const QStringList fields = QString::fromUtf8(truthFile.readLine()).trimmed().split(QLatin1Char('\t'));
        // A usable line needs a name and eight numbers; shorter lines and comments are skipped.
        if (fields.size() < 9 || fields[0].startsWith(QLatin1Char('#')))
            continue;
        std::array<QPointF, 4> corners;
        // Corner i has its x in field 1 + 2i and its y in field 2 + 2i, so the bottom-right
        // corner, i = 2, comes from fields 5 and 6.
        for (size_t i = 0; i < 4; ++i)
            corners[i] = QPointF(fields[int(1 + 2 * i)].toDouble(), fields[int(2 + 2 * i)].toDouble());
        cases.push_back({fields[0], fields.size() > 9 ? fields[9] : QStringLiteral("photo"), truthQuad(corners), {}});
    }
    if (cases.empty()) {
        std::fprintf(stderr, "no photos listed in %s\n", qPrintable(truthFile.fileName()));
        return 1;
    }
    // Progress goes to stderr so that stdout holds just the results.
    std::fprintf(stderr, "Detecting %zu photos ...\n", cases.size());
    // A pool of its own limits how many photos are detected at once without changing the global
    // pool. Values of --jobs below 1 are raised to 1.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, jobs));
    // Each call writes to its own element, so no lock is needed. Capturing folder by reference
    // works because blockingMap returns only after the last call has finished.
    QtConcurrent::blockingMap(&pool, cases, [&folder](PhotoCase &c) {
        const QImage image(QDir(folder).filePath(c.file));
        // A file that cannot be loaded keeps the defaults and is therefore counted as nothing
        // found.
        if (image.isNull())
            return;
        const DocumentRectangleDetector detector;
        QElapsedTimer timer;
        timer.start();
        c.found = detector.detect(image, DocumentRectangleDetector::defaultMaxDim,
            DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, ScanMode::document,
            true);
        c.milliseconds = timer.nsecsElapsed() / 1e6;
        if (c.found)
            c.error = cornerError(*c.found, c.truth, image.size());
        c.wholeError = cornerError(DocumentQuad::fullImage(), c.truth, image.size());
        const QImage prepared
            = DocumentRectangleDetector::preparedImage(image, DocumentRectangleDetector::defaultMaxDim);
        // Restarted after the image has been prepared, so this time covers the segmentation pass
        // and its request handler but not the scaling.
        timer.restart();
        DocumentRectangleDetector::runDocumentSegmentationPass(
            VisionImageRequestHandler(prepared, QImageIOHandler::TransformationNone));
        c.segmentationMilliseconds = timer.nsecsElapsed() / 1e6;
    });

    // Collects the kinds in order of first appearance, which becomes the order of the rows.
    std::vector<QString> kinds;
    for (const PhotoCase &c : cases)
        if (std::find(kinds.begin(), kinds.end(), c.kind) == kinds.end())
            kinds.push_back(c.kind);
    // The empty name stands for the closing "all" row: the filter below lets every photo through
    // for it.
    kinds.push_back(QString());
    std::printf("%-10s %7s %9s %9s %13s %14s %9s %14s\n", "kind", "photos", "hit rate", "nothing", "wrong outline",
        "wrong, whole", "ms/photo", "segm. ms/pass");
    for (const QString &kind : kinds) {
        int n = 0, hits = 0, nothing = 0, wrong = 0, wrongWhereWhole = 0;
        double ms = 0, segmentationMs = 0;
        for (const PhotoCase &c : cases) {
            if (!kind.isEmpty() && c.kind != kind)
                continue;
            ++n;
            segmentationMs += c.segmentationMilliseconds;
            const bool hit = c.found && c.error <= 0.02;
            hits += hit;
            nothing += !c.found;
            // Wrong: an outline farther from the page than the whole photo, kept instead of it.
            const bool isWrong = c.found && !hit && c.error > c.wholeError;
            // An outline can be neither a hit nor wrong. With a whole-photo error of 0.25, an
            // outline at 0.05 is a miss but still better than no crop, while one at 0.30 is wrong.
            wrong += isWrong;
            // Here the page fills the photo, so keeping the whole photo would have been a hit and
            // the outline made the result worse.
            wrongWhereWhole += isWrong && c.wholeError <= 0.02;
            ms += c.milliseconds;
        }
        std::printf("%-10s %7d %8.1f%% %9d %12.1f%% %14d %9.0f %14.0f\n", kind.isEmpty() ? "all" : qPrintable(kind), n,
            100.0 * hits / std::max(n, 1), nothing, 100.0 * wrong / std::max(n, 1), wrongWhereWhole,
            ms / std::max(n, 1), segmentationMs / std::max(n, 1));
    }
    std::printf("(hit: corners within 0.02; wrong outline: farther from the page than the whole photo; "
                "wrong, whole: of those, where the whole photo was within 0.02)\n");
    std::printf("misses (file: corner error, or none):");
    for (const PhotoCase &c : cases) {
        if (!c.found || c.error > 0.02)
            std::printf(" %s: %s", qPrintable(c.file), c.found ? qPrintable(QString::number(c.error, 'f', 3)) : "none");
    }
    std::printf("\n");
    if (!sheetPath.isEmpty())
        writeMissSheet(cases, folder, sheetPath);
    return 0;
}

} // namespace

// Reads the options, then takes one of two routes: the listed photos, or the synthetic run, which
// generates, detects, prints its tables, writes the sheet and ends with the correction comparison.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int count = 200;
    int jobs = 1;
    QString baselinePath, sheetPath, photos, convert = QStringLiteral("convert");
    const QStringList arguments = app.arguments();
    // Options are read as name and value pairs. An unknown name is skipped with its value, and a
    // last name without a value is ignored.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--count"))
            count = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--baseline"))
            baselinePath = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--sheet"))
            sheetPath = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--convert"))
            convert = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--photos"))
            photos = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--jobs"))
            jobs = arguments[i + 1].toInt();
    }
    if (!photos.isEmpty())
        return benchPhotoSet(photos, jobs, sheetPath);

    std::vector<Case> cases;
    for (int i = 0; i < count; ++i) {
        Case c;
        // Deals the difficulties out in turn: 200 photos give 67 clean, 67 cluttered and 66
        // low-contrast.
        c.difficulty = static_cast<size_t>(i) % difficulties.size();
        c.seed = static_cast<quint32>(1000 + i);
        cases.push_back(c);
    }
    std::fprintf(stderr, "Generating %d photos ...\n", count);
    QtConcurrent::blockingMap(cases, [](Case &c) {
        SyntheticPagePhoto::Options options;
        options.difficulty = difficulties[c.difficulty].first;
        c.photo = SyntheticPagePhoto::make(c.seed, options);
    });

    std::fprintf(stderr, "Detecting ...\n");
    const DocumentRectangleDetector detector;
    // Runs one photo at a time, after the parallel generation has finished, so the milliseconds
    // are not distorted by other photos in progress.
    for (Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        c.found = detector.detect(c.photo.image, DocumentRectangleDetector::defaultMaxDim,
            DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, ScanMode::document,
            true);
        c.milliseconds = timer.nsecsElapsed() / 1e6;
        if (c.found)
            c.error = cornerError(*c.found, truthQuad(*c.photo.corners), c.photo.image.size());
    }
    // This pass is not timed, so it can run in parallel. It uses the same prepared size as the
    // detector, which shows what the segmentation contributes by itself.
    QtConcurrent::blockingMap(cases, [](Case &c) {
        const QImage prepared
            = DocumentRectangleDetector::preparedImage(c.photo.image, DocumentRectangleDetector::defaultMaxDim);
        const auto observations = DocumentRectangleDetector::runDocumentSegmentationPass(
            VisionImageRequestHandler(prepared, QImageIOHandler::TransformationNone));
        // Only the first observation is judged. Without one, segmentationError keeps its default
        // of 1.
        if (!observations.empty())
            c.segmentationError = cornerError(
                DocumentQuad::fromVision(observations.front()), truthQuad(*c.photo.corners), c.photo.image.size());
    });

    const std::map<QString, double> baseline = readBaseline(baselinePath);
    std::printf("%-14s %7s %9s %10s %9s %12s %8s %14s %12s\n", "difficulty", "photos", "hit rate", "baseline",
        "nothing", "wrong page", "ms/photo", "segmentation", "seg. wrong");
    for (size_t d = 0; d < difficulties.size(); ++d) {
        int n = 0, hits = 0, nothing = 0, segmentationHits = 0, segmentationWrong = 0;
        double ms = 0;
        for (const Case &c : cases) {
            if (c.difficulty != d)
                continue;
            ++n;
            hits += c.found && c.error <= 0.02;
            nothing += !c.found;
            ms += c.milliseconds;
            segmentationHits += c.segmentationError <= 0.02;
            // The upper bound leaves out the default of 1, so photos without a segmentation
            // outline are not counted as wrong ones.
            segmentationWrong += c.segmentationError > 0.02 && c.segmentationError < 1;
        }
        const QString name = QLatin1String(difficulties[d].second);
        const auto base = baseline.find(name);
        // The "wrong page" column is what remains after hits and empty results: 67 photos with 60
        // hits and 4 without an outline leave 3.
        std::printf("%-14s %7d %8.1f%% %10s %9d %12d %8.0f %13.1f%% %12d\n", qPrintable(name), n,
            100.0 * hits / std::max(n, 1),
            base == baseline.end() ? "-" : qPrintable(QStringLiteral("%1%").arg(base->second, 0, 'f', 1)), nothing,
            n - hits - nothing, ms / std::max(n, 1), 100.0 * segmentationHits / std::max(n, 1), segmentationWrong);
    }
    std::printf("misses (seed: corner error, or none):");
    for (const Case &c : cases) {
        if (!c.found || c.error > 0.02)
            std::printf(" %s %u: %s", difficulties[c.difficulty].second, c.seed,
                c.found ? qPrintable(QString::number(c.error, 'f', 3)) : "none");
    }
    std::printf("\n");
    // The default count of 200 gives 50 photos here and 40 books below. The lower limits keep
    // small runs useful: at least one photo per frame kind, and two books of each framing.
    const std::vector<FrameCase> frameCases = benchFrameKinds(std::max(count / 4, 3), baseline);
    benchBookModes(std::max(count / 5, 4), baseline);
    if (!sheetPath.isEmpty())
        writeSheet(cases, frameCases, sheetPath);
    // Comes last and works from the cases already in memory, using their true corners, so the
    // detection results do not influence it.
    compareCorrection(cases, convert);
    return 0;
}
