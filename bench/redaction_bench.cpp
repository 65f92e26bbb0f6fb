// Privacy redaction on generated screenshots (1170×2532 and 1080×12000) holding known personal
// numbers, QR and EAN-13 codes and faces: milliseconds and recall at IoU ≥ 0.5 per kind, for
// our text lines with eng and with chi_sim+eng, our faces and codes, and the peers (the
// tesseract command's TSV lines, zbarimg, facedetect) when installed; then the live preview's
// milliseconds per drag step for 10 boxes in each style. Prints tables; asserts nothing.
//
//   redaction_bench [--tesseract PATH] [--zbarimg PATH] [--facedetect PATH]
//   redaction_bench --sample OUT.png [--sample-height PIXELS] [--sample-width PIXELS]
//       writes one generated screenshot (the main run's of that size), and its known boxes to
//       OUT.png.truth ("kind x y w h" lines)
//   redaction_bench --detect text|face|code IMAGE
//       finds the boxes of one kind in the picture as the main run does (text with chi_sim+eng)
//       and prints the recall against IMAGE.truth
//   redaction_bench --score text|face|code IMAGE < PEER_OUTPUT
//       the recall of a peer's output (tesseract's TSV, facedetect's lines, zbarimg's decoded
//       symbols) against IMAGE.truth
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "features/enhancement/privacyredaction/PrivacyRedactionService.h"
#include "platform/vision/BarcodeDetector.h"
#include "platform/vision/FaceRectangleDetector.h"
#include "platform/vision/TextRecognizer.h"
#include "support/DrawnBarcodes.h"
#include "support/SyntheticFace.h"

namespace {

// A drawn picture with the boxes a detector should find. The keys are "text", "face" and "code",
// and a kind that wasn't drawn has no entry.
struct Screenshot
{
    QImage image;
    std::map<QString, std::vector<QRectF>> truth; // by kind, in pixels
};

// Each of these drawn becomes a truth box, so a line that containsSensitiveText() doesn't match
// counts as a miss, for our text and for tesseract alike.
const QStringList privateLines {
    QStringLiteral("联系人 张三 13812345678 谢谢"),
    QStringLiteral("身份证号 11010519491231002X"),
    QStringLiteral("银行卡 6222021234567890 已绑定"),
    QStringLiteral("实付 ￥ 3.50 已到账"),
    QStringLiteral("邮箱 zhangsan@example.com"),
};
// Filler without a truth box. A detector that reports one of these loses nothing, since recall()
// ignores extra boxes.
const QStringList plainLines {
    QStringLiteral("今天的会议改到下午三点"),
    QStringLiteral("好的，收到，我马上过去"),
    QStringLiteral("记得带上资料和电脑"),
};

// Stacks blocks down the picture in a fixed cycle of six and records a box for each private line,
// face and code. The same size and seed give the same choices, as the random calls come in a fixed
// order; adding or moving one changes the picture behind earlier figures. Text, face and code have
// all appeared by the third block, which starts at y 530, so a height above 950 is enough for all
// three.
Screenshot generated(QSize size, quint32 seed)
{
    Screenshot shot;
    shot.image = QImage(size, QImage::Format_RGB32);
    shot.image.fill(QColor(0xf2, 0xf3, 0xf5));
    QPainter painter(&shot.image);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(40);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRandomGenerator random(seed);
    int y = 60;
    int step = 0;
    // Stops 420 pixels above the bottom, which leaves room for the last block: a 2532 pixel
    // picture starts no block at y 2112 or below.
    while (y < size.height() - 420) {
        const int x = 40 + int(random.bounded(80));
        // The step is raised here, before the case runs, so the first QR code, in the third block,
        // encodes /u/3 and the next one /u/9. That makes the QR contents differ.
        switch (step++ % 6) {
        case 0:
        case 3: {
            const QString line = privateLines.at(int(random.bounded(privateLines.size())));
            painter.setPen(Qt::black);
            painter.drawText(x, y + metrics.ascent(), line);
            // boundingRect() is relative to the baseline, with a negative top, so it's moved by
            // the same baseline point that drawText() got. Moving it by y alone would put the box
            // one ascent too high.
            shot.truth[QStringLiteral("text")].push_back(
                QRectF(metrics.boundingRect(line)).translated(x, y + metrics.ascent()));
            // The filler sits 80 pixels below the private line and is deliberately not in the
            // truth.
            painter.drawText(x, y + 80 + metrics.ascent(), plainLines.at(int(random.bounded(plainLines.size()))));
            y += 170;
            break;
        }
        case 1: {
            const int side = 240;
            painter.drawImage(QPoint(x, y), SyntheticFace::portrait(side));
            // The face box comes as fractions of the portrait, so it's scaled by side and shifted
            // to where the portrait was drawn.
            const QRectF face = SyntheticFace::faceBox();
            shot.truth[QStringLiteral("face")].push_back(
                QRectF(x + face.x() * side, y + face.y() * side, face.width() * side, face.height() * side));
            y += side + 60;
            break;
        }
        case 2: {
            const QImage code = DrawnBarcodes::qrCode(QStringLiteral("https://example.com/u/%1").arg(step), 260);
            painter.drawImage(QPoint(x, y), code);
            // The writer's quiet zone is 10 modules of margin on each side.
            shot.truth[QStringLiteral("code")].push_back(QRectF(x + 10, y + 10, code.width() - 20, code.height() - 20));
            y += code.height() + 60;
            break;
        }
        case 4: {
            // These are the 12 payload digits. EAN-13's thirteenth is a check digit, 1 here: the
            // weighted sum is 89, and 1 more reaches a multiple of ten.
            const QImage code = DrawnBarcodes::ean13(QStringLiteral("400638133393"), 420, 160);
            painter.drawImage(QPoint(x, y), code);
            shot.truth[QStringLiteral("code")].push_back(QRectF(x + 10, y + 10, code.width() - 20, code.height() - 20));
            y += code.height() + 60;
            break;
        }
        default:
            painter.setPen(Qt::darkGray);
            painter.drawText(x, y + metrics.ascent(), plainLines.at(int(random.bounded(plainLines.size()))));
            y += 100;
        }
    }
    return shot;
}

// Shared area over joined area, from 0 to 1. Two 100 x 100 boxes shifted sideways by 33 pixels
// share 6700 of 13300, about 0.504, and still match; at 34 pixels it's 6600 of 13400, about 0.493,
// and they don't. Boxes that don't meet give 0, and so do two empty ones, without a division by
// zero.
double iou(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    const double shared = common.width() * common.height();
    const double joined = a.width() * a.height() + b.width() * b.height() - shared;
    return joined > 0 ? shared / joined : 0;
}

// The share of truth boxes that some found box overlaps by at least half. Found boxes aren't used
// up, so one may serve two truths, and surplus ones cost nothing: this says nothing about false
// alarms. With no truth there's nothing to miss, and the result is 1.
double recall(const std::vector<QRectF> &truth, const std::vector<QRectF> &found)
{
    if (truth.empty())
        return 1;
    int hits = 0;
    for (const QRectF &expected : truth) {
        for (const QRectF &box : found) {
            if (iou(expected, box) >= 0.5) {
                ++hits;
                // Stops at the first match, so several found boxes on one truth count as one hit
                // and the result can't pass 1.
                break;
            }
        }
    }
    return double(hits) / double(truth.size());
}

// Turns fractions of the picture, measured from the top left, into pixels. Because they are
// fractions, boxes found on an enlarged copy map onto the original by passing the original's size.
// The text recognizer's boxes don't fit here, as they need the flip in oursText().
std::vector<QRectF> pixels(const std::vector<QRectF> &normalized, QSize size)
{
    std::vector<QRectF> boxes;
    for (const QRectF &box : normalized)
        boxes.push_back(QRectF(
            box.x() * size.width(), box.y() * size.height(), box.width() * size.width(), box.height() * size.height()));
    return boxes;
}

// Times a single call. The work hands its result out through a captured variable, so anything that
// shouldn't count has to stay outside the lambda.
template <typename Run> double milliseconds(Run run)
{
    QElapsedTimer clock;
    clock.start();
    run();
    return double(clock.nsecsElapsed()) / 1e6;
}

// One table line, with the column widths of the heading that main() prints. A negative found marks
// a tool that isn't installed: it prints "absent", and ms is ignored. Otherwise found is a share,
// so 0.75 prints as 75%.
void row(const char *size, const char *who, const char *kind, double ms, double found)
{
    if (found < 0)
        std::printf("%-11s %-34s %-6s %10s %8s\n", size, who, kind, "-", "absent");
    else
        std::printf("%-11s %-34s %-6s %10.0f %7.0f%%\n", size, who, kind, ms, found * 100);
}

// Recognizes the lines and keeps the boxes of those with sensitive text. The box is that of the
// whole line, which is also what the truth holds.
std::vector<QRectF> oursText(const QImage &image, const QStringList &languages)
{
    std::vector<QRectF> boxes;
    TextRecognizer::LineRequest request;
    request.languages = languages;
    for (const auto &line : TextRecognizer::recognizeLines(image, request)) {
        if (PrivacyRedactionService::containsSensitiveText(line.text)) {
            const QRectF &b = line.boundingBox;
            // The recognizer measures y upwards from the bottom edge, the truth downwards from the
            // top. A box at y 0.9 with height 0.05 in a 2532 pixel picture has its top at (1 - 0.9
            // - 0.05) * 2532, about 127.
            boxes.push_back(QRectF(b.x() * image.width(), (1 - b.y() - b.height()) * image.height(),
                b.width() * image.width(), b.height() * image.height()));
        }
    }
    return boxes;
}

// Runs a peer to its end, with no time limit, and returns what it wrote to standard output. A
// program that can't be started gives an empty string, which ends up as a recall of 0.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The tesseract command's lines (TSV level 4 boxes, words of level 5 joined) that match.
std::vector<QRectF> tesseractLines(const QString &tsv)
{
    const QStringList rows = tsv.split(QLatin1Char('\n'));
    std::map<QString, std::pair<QRectF, QString>> lines;
    for (const QString &rowText : rows) {
        const QStringList cells = rowText.split(QLatin1Char('\t'));
        // Skips the heading row and anything short of the 12 TSV columns, such as the empty piece
        // after the last newline.
        if (cells.size() < 12 || cells[0] == QLatin1String("level"))
            continue;
        // Block, paragraph and line number together name a line, for example "1.2.3", and its
        // words carry the same three numbers. That is how a level 5 row finds its level 4 box.
        const QString key = cells[2] + QLatin1Char('.') + cells[3] + QLatin1Char('.') + cells[4];
        // Either row type creates the entry if it's new, so the box and the words may come in any
        // order.
        if (cells[0] == QLatin1String("4"))
            lines[key].first
                = QRectF(cells[6].toDouble(), cells[7].toDouble(), cells[8].toDouble(), cells[9].toDouble());
        else if (cells[0] == QLatin1String("5"))
            lines[key].second += cells[11] + QLatin1Char(' ');
    }
    std::vector<QRectF> boxes;
    for (const auto &[key, line] : lines) {
        // The words were joined with spaces, which Chinese text doesn't have, so
        // withoutCjkSpaces() comes before the check. It's the same check that oursText() uses, so
        // the comparison is between the recognizers and not between matching rules.
        if (PrivacyRedactionService::containsSensitiveText(TextRecognizer::withoutCjkSpaces(line.second.trimmed())))
            boxes.push_back(line.first);
    }
    return boxes;
}

// The "-" sends the TSV to standard output, where run() collects it. The languages are those of
// our second text run.
std::vector<QRectF> tesseractText(const QString &program, const QString &path)
{
    return tesseractLines(run(program,
        {path, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("chi_sim+eng"), QStringLiteral("tsv")}));
}

// Reads back the boxes of one kind that writeSample() wrote. If the file can't be opened the list
// is empty, which recall() scores as 1.
std::vector<QRectF> truthOf(const QString &image, const QString &kind)
{
    std::vector<QRectF> boxes;
    QFile file(image + QStringLiteral(".truth"));
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> cells = line.split(' ');
        // Five cells make a box; the empty piece after the last newline has one and is passed
        // over.
        if (cells.size() == 5 && QString::fromLatin1(cells[0]) == kind)
            boxes.push_back(QRectF(cells[1].toDouble(), cells[2].toDouble(), cells[3].toDouble(), cells[4].toDouble()));
    }
    return boxes;
}

// Seeds with the height, as main() does for its tables, so a sample of the same size is the same
// picture. The default 1170 x 2532 is therefore the first one of the main run.
int writeSample(const QString &out, QSize size)
{
    const Screenshot shot = generated(size, quint32(size.height()));
    QFile truth(out + QStringLiteral(".truth"));
    if (!shot.image.save(out) || !truth.open(QIODevice::WriteOnly))
        return 1;
    for (const auto &[kind, boxes] : shot.truth) {
        for (const QRectF &box : boxes)
            truth.write(QStringLiteral("%1 %2 %3 %4 %5\n")
                            .arg(kind)
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .toUtf8());
    }
    return 0;
}

// Any kind other than text or face is taken as code.
int detectOne(const QString &kind, const QString &path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    std::vector<QRectF> found;
    if (kind == QLatin1String("text"))
        found = oursText(image, {QStringLiteral("chi_sim"), QStringLiteral("eng")});
    else if (kind == QLatin1String("face"))
        found = pixels(FaceRectangleDetector::detect(
                           image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                           .value_or(std::vector<QRectF>()),
            image.size());
    else
        found = pixels(BarcodeDetector::detect(image), image.size());
    std::printf("recall %.3f found %zu\n", recall(truthOf(path, kind), found), found.size());
    return 0;
}

// Scores output that a peer produced elsewhere, read from standard input. Codes are scored by
// count, the other kinds by overlap.
int scorePeer(const QString &kind, const QString &path)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QString output = QString::fromUtf8(input.readAll());
    const std::vector<QRectF> truth = truthOf(path, kind);
    if (kind == QLatin1String("code")) {
        // zbarimg names no positions: its share is symbols decoded over symbols drawn.
        const auto decoded = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
        // Capped at 1, as a peer may report more symbols than were drawn: 5 decoded of 4 drawn is
        // 1, while 3 of 4 is 0.75.
        std::printf("recall %.3f decoded %lld\n",
            truth.empty() ? 1 : std::min(1.0, double(decoded) / double(truth.size())), static_cast<long long>(decoded));
        return 0;
    }
    std::vector<QRectF> found;
    if (kind == QLatin1String("text")) {
        found = tesseractLines(output);
    } else {
        for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList numbers = line.split(QLatin1Char(' '));
            // A face line is four numbers, x, y, width and height in pixels; lines of another
            // shape are skipped.
            if (numbers.size() == 4)
                found.push_back(
                    QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble()));
        }
    }
    std::printf("recall %.3f found %zu\n", recall(truth, found), found.size());
    return 0;
}

} // namespace

// The sample, detect and score modes are tried in that order and return early. Without them the
// tables are printed, first recall and time per detector, then the cost of the preview.
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    // Line buffering, so that each finished row shows at once even when the output goes to a pipe
    // or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = QCoreApplication::arguments();
    // Returns the argument after the name, or the fallback when the name is absent or comes last.
    const auto option = [&arguments](const char *name, const QString &fallback) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
    };
    const QString sample = option("--sample", QString());
    if (!sample.isEmpty())
        return writeSample(sample,
            QSize(option("--sample-width", QStringLiteral("1170")).toInt(),
                option("--sample-height", QStringLiteral("2532")).toInt()));
    const QString detect = option("--detect", QString());
    // This mode takes two values, the kind and then the picture, so the picture is two places
    // after the name. When it's missing the mode is skipped.
    if (!detect.isEmpty() && arguments.indexOf(QLatin1String("--detect")) + 2 < arguments.size())
        return detectOne(detect, arguments.at(arguments.indexOf(QLatin1String("--detect")) + 2));
    const QString score = option("--score", QString());
    if (!score.isEmpty() && arguments.indexOf(QLatin1String("--score")) + 2 < arguments.size())
        return scorePeer(score, arguments.at(arguments.indexOf(QLatin1String("--score")) + 2));
    // findExecutable() returns an empty string for a program that isn't on the path, and the rows
    // below print that as absent.
    const QString tesseract = option("--tesseract", QStandardPaths::findExecutable(QStringLiteral("tesseract")));
    const QString zbarimg = option("--zbarimg", QStandardPaths::findExecutable(QStringLiteral("zbarimg")));
    const QString facedetect = option("--facedetect", QStandardPaths::findExecutable(QStringLiteral("facedetect")));

    QTemporaryDir folder;
    std::printf("%-11s %-34s %-6s %10s %8s\n", "image", "engine", "kind", "ms", "recall");
    for (const QSize size : {QSize(1170, 2532), QSize(1080, 12000)}) {
        const Screenshot shot = generated(size, size.height());
        // The peers read a file, so the picture is saved for them. Their times include starting
        // the process and loading that file, while ours start from the image in memory.
        const QString path = folder.filePath(QStringLiteral("shot-%1.png").arg(size.height()));
        shot.image.save(path);
        const QByteArray label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toUtf8();
        // at() throws for a kind that wasn't drawn; both sizes are tall enough to hold all three.
        const auto truth = [&shot](const char *kind) { return shot.truth.at(QString::fromLatin1(kind)); };

        for (const QStringList &languages :
            {QStringList {QStringLiteral("eng")}, QStringList {QStringLiteral("chi_sim"), QStringLiteral("eng")}}) {
            oursText(shot.image.copy(0, 0, 200, 200), languages); // the engine starts outside the timing
            std::vector<QRectF> found;
            const double ms = milliseconds([&] { found = oursText(shot.image, languages); });
            row(label.constData(), qPrintable(QStringLiteral("ours lines ") + languages.join(QLatin1Char('+'))), "text",
                ms, recall(truth("text"), found));
        }
        if (!tesseract.isEmpty()) {
            std::vector<QRectF> found;
            const double ms = milliseconds([&] { found = tesseractText(tesseract, path); });
            row(label.constData(), "tesseract TSV chi_sim+eng", "text", ms, recall(truth("text"), found));
        } else {
            row(label.constData(), "tesseract TSV chi_sim+eng", "text", 0, -1);
        }

        {
            std::optional<std::vector<QRectF>> faces;
            const double ms = milliseconds([&] {
                faces = FaceRectangleDetector::detect(
                    shot.image.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            });
            // The boxes are fractions of the doubled copy, so they're scaled by the original size.
            row(label.constData(), "ours dlib HOG, upsampled once", "face", ms,
                recall(truth("face"), pixels(faces.value_or(std::vector<QRectF>()), size)));
        }
        if (!facedetect.isEmpty()) {
            std::vector<QRectF> found;
            const double ms = milliseconds([&] {
                for (const QString &line : run(facedetect, {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const QStringList numbers = line.split(QLatin1Char(' '));
                    if (numbers.size() == 4)
                        found.push_back(QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
                            numbers[3].toDouble()));
                }
            });
            row(label.constData(), "facedetect", "face", ms, recall(truth("face"), found));
        } else {
            row(label.constData(), "facedetect", "face", 0, -1);
        }

        {
            std::vector<QRectF> codes;
            const double ms = milliseconds([&] { codes = BarcodeDetector::detect(shot.image); });
            row(label.constData(), "ours ZXing-cpp", "code", ms, recall(truth("code"), pixels(codes, size)));
        }
        if (!zbarimg.isEmpty()) {
            // zbarimg names no positions: its share is symbols decoded over symbols drawn.
            int decoded = 0;
            const double ms = milliseconds([&] {
                decoded = int(
                    run(zbarimg, {QStringLiteral("-q"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
            });
            row(label.constData(), "zbarimg (decoded count)", "code", ms,
                std::min(1.0, double(decoded) / double(truth("code").size())));
        } else {
            row(label.constData(), "zbarimg (decoded count)", "code", 0, -1);
        }
    }

    // The live preview: a copy at the canvas's size (280 points high), 10 confirmed boxes, one
    // box moved per step.
    std::printf("\n%-10s %-10s %14s\n", "canvas", "style", "ms per step");
    const Screenshot shot = generated(QSize(1170, 2532), 1);
    const QImage copy = shot.image.scaled(QSize(129, 280), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The arithmetic runs left to right with QSize rounding to whole pixels: 1170 * 280 / 2532
    // gives 129, and times 4 the canvas is 516 x 1120, four times the small one on each side.
    const QImage wide
        = shot.image.scaled(QSize(1170, 2532) * 280 / 2532 * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QImage &canvas : {copy, wide}) {
        for (const RedactionStyle style : allRedactionStyles()) {
            // Rebuilt for each style, so every style starts from the same places. The boxes are
            // 0.06 high and 0.08 apart, so they don't overlap at the start, and the last one ends
            // at 0.78, inside the picture.
            std::vector<RedactionCandidate> boxes;
            for (int i = 0; i < 10; ++i)
                boxes.push_back(
                    {QUuid::createUuid(), QRectF(0.05 + 0.02 * i, 0.08 * i, 0.6, 0.06), RedactionKind::text, true});
            const int steps = 60;
            // Canvas pixels per pixel of the 1170 wide screenshot, about 0.11 for the small canvas
            // and 0.44 for the wide one.
            const double scale = double(canvas.width()) / 1170.0;
            const double ms = milliseconds([&] {
                for (int step = 0; step < steps; ++step) {
                    // Moves the first box from the top left corner to about (0.295, 0.492) at step
                    // 59, so no two renders get the same boxes. On the way it passes over others,
                    // so overlaps are part of the cost.
                    boxes[0].rect.moveTo(0.3 * step / steps, 0.5 * step / steps);
                    PrivacyRedactionService::render(canvas, boxes, style, scale);
                }
            });
            // The mean over the 60 steps, so one slow step doesn't show by itself.
            std::printf("%-10s %-10s %14.2f\n",
                qPrintable(QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height())),
                qPrintable(rawValue(style)), ms / steps);
        }
    }
    // The same 10 boxes on the full image, as rendering every step from it would cost.
    for (const RedactionStyle style : allRedactionStyles()) {
        std::vector<RedactionCandidate> boxes;
        for (int i = 0; i < 10; ++i)
            boxes.push_back(
                {QUuid::createUuid(), QRectF(0.05 + 0.02 * i, 0.08 * i, 0.6, 0.06), RedactionKind::text, true});
        // One render per style, not a mean, and without the scale argument, as the boxes are drawn
        // on the screenshot at its own size.
        const double ms = milliseconds([&] { PrivacyRedactionService::render(shot.image, boxes, style); });
        std::printf("%-10s %-10s %14.2f\n", "full", qPrintable(rawValue(style)), ms);
    }
    return 0;
}
