/*
 * Turns a photo of a monitor's display into a guess by trying readers one after another, from a
 * fixed layout through a straightened panel and the digit selector to text recognition. Each
 * attempt runs inside guarded, so a failing one reads as nothing and the next gets its turn, while
 * the cancellation checks stand between attempts, outside the guard, so that they end the chain.
 * The asynchronous entry points turn the picture upright first and hand the same chain to a
 * background call. Text boxes and panel outlines are fractions of the picture with y growing
 * upwards, whereas pixel rows count downwards.
 */
#include "core/services/health/BloodPressureOCR.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/services/health/BloodPressureDigitsSelector.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/health/Omron7124Display.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/health/SevenSegmentReader.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/vision/QuadRectifier.h"
#include "platform/vision/VisionImageRequestHandler.h"

namespace BloodPressureOCR {

namespace {

Guess guessOf(const BloodPressureDigitsSelector::Selection &selection)
{
    return {selection.systolic, selection.diastolic, selection.pulse, selection.candidates, selection.isConfident,
        ImageOrientation::Up};
}

// Runs one attempt; an exception inside it reads as nothing.
template <typename Attempt> auto guarded(Attempt &&attempt) -> decltype(attempt())
{
    // The empty value depends on the attempt's return type: an empty optional or an empty vector.
    // A cancellation check placed inside an attempt would be swallowed here as well, which is why
    // makeGuess and readSingle check before calling.
    try {
        return attempt();
    } catch (...) {
        return {};
    }
}

QImage uprightCopy(const QImage &image, ImageOrientation orientation)
{
    return ImageFileRenderer::normalizedImage(image, ImageOrientations::transformation(orientation));
}

// With y growing upwards the rectangle's y is its lower edge and y plus height its upper edge, the
// reverse of what QRectF's top() and bottom() suggest.
double minY(const QRectF &box)
{
    return box.y();
}

double maxY(const QRectF &box)
{
    return box.y() + box.height();
}

double midX(const QRectF &box)
{
    return box.x() + box.width() / 2;
}

double midY(const QRectF &box)
{
    return box.y() + box.height() / 2;
}

// Digits, spaces and punctuation drop out, so "Sys." becomes "SYS", while "SYS mmHg" becomes
// "SYSMMHG" and no longer equals a label.
QString lettersOf(const QString &text)
{
    QString letters;
    for (const QChar character : text) {
        if (character.isLetter())
            letters.append(character);
    }
    return letters.toUpper();
}

// Gives 0 for systolic, 1 for diastolic, 2 for pulse and -1 for no label. The whole text must
// equal a word, and the numbering follows the rows from top to bottom, which rectifiedDisplayGuess
// relies on when it compares label heights.
int fieldOf(const QString &letters)
{
    static const std::vector<QStringList> fields {
        {QStringLiteral("高压"), QStringLiteral("SYS"), QStringLiteral("最高")},
        {QStringLiteral("低压"), QStringLiteral("DIA"), QStringLiteral("最低")},
        {QStringLiteral("脉搏"), QStringLiteral("脈拍"), QStringLiteral("PUL"), QStringLiteral("PULSE")},
    };
    for (std::size_t field = 0; field < fields.size(); ++field) {
        if (fields[field].contains(letters))
            return int(field);
    }
    return -1;
}

} // namespace

// Shrinks but never enlarges: 4000 x 3000 with a limit of 1200 gives a scale of 0.3 and 1200 x
// 900. A side that would round to 0 is kept at 1 pixel.
std::optional<GrayImage> grayImage(const QImage &image, double maxSide)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const double scale = std::min(maxSide / std::max(image.width(), image.height()), 1.0);
    const int W = std::max(1, int(std::lround(image.width() * scale)));
    const int H = std::max(1, int(std::lround(scale * image.height())));
    QImage canvas(W, H, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    // Transparent parts of the photo come out white, as the picture is painted over this ground.
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, W, H), image);
    }
    GrayImage gray {W, H, {}};
    gray.pixels.reserve(std::size_t(W) * std::size_t(H));
    for (int y = 0; y < H; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < W; ++x) {
            const double luminance = 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
            gray.pixels.push_back(std::uint8_t(std::clamp(luminance, 0.0, 255.0)));
        }
    }
    return gray;
}

// Enlarges small pictures for text recognition and returns them in gray with more contrast. A null
// picture comes back null, which readWithVision checks for.
QImage prepare(const QImage &image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return image;
    // The longer side is brought up to 1600, by a factor of 4 at most and never below 1: 400
    // pixels become 1600, 300 become 1200, and 2000 stay as they are.
    const double scale = std::min(std::max(1600.0 / std::max(image.width(), image.height()), 1.0), 4.0);
    const QSize size(int(std::lround(image.width() * scale)), int(std::lround(image.height() * scale)));
    QImage scaled = scale == 1.0 ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled = scaled.convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull())
        return {};
    // Colour controls: saturation 0 (luma), contrast 1.35 about the middle grey, brightness 0.
    QImage result(scaled.size(), QImage::Format_Grayscale8);
    if (result.isNull())
        return {};
    for (int y = 0; y < scaled.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < scaled.width(); ++x) {
            const double alpha = qAlpha(in[x]) / 255.0;
            const double luma = (0.2125 * qRed(in[x]) + 0.7154 * qGreen(in[x]) + 0.0721 * qBlue(in[x])) / 255.0;
            // Values move away from the middle: 0.8 becomes 0.905, and 0.1 becomes -0.04, which
            // the clamp below turns into 0. Multiplying by alpha makes transparent pixels black
            // here, unlike in grayImage.
            const double contrasted = ((luma - 0.5) * 1.35 + 0.5) * alpha;
            out[x] = uchar(std::lround(std::clamp(contrasted, 0.0, 1.0) * 255));
        }
    }
    return result;
}

std::vector<TextItem> readingOrder(std::vector<TextItem> items)
{
    const auto before = [](const TextItem &a, const TextItem &b) {
        // Centres at most 0.08 apart count as one line and are ordered by x, so 0.70 and 0.65 go
        // left to right, while 0.70 comes before 0.50 because it lies higher. This is no strict
        // weak ordering: 0.50 ties with 0.56 and 0.56 with 0.62, yet 0.50 and 0.62 differ.
        // std::sort must not be given it.
        const double gap = std::abs(a.y - b.y);
        return gap > 0.08 ? a.y > b.y : a.x < b.x;
    };
    // Insertion sort: stable whatever the comparison does across lines.
    for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(items[j], items[j - 1]); --j)
            std::swap(items[j], items[j - 1]);
    }
    std::erase_if(items, [](const TextItem &item) { return item.height < 0.08; });
    return items;
}

// Flattens the recognised lines to numbers in reading order, so one line may add several numbers
// or none. No text found and failed recognition both give an empty list.
std::vector<std::int64_t> readWithVision(const QImage &image)
{
    const QImage bitmap = prepare(image);
    if (bitmap.isNull())
        return {};
    std::vector<TextRecognizer::RecognizedLine> lines;
    // Other kinds of exception pass through to the guard around the caller's attempt.
    try {
        lines = TextRecognizer::recognizeLines(bitmap, {{QStringLiteral("eng")}, false, 0.015, {}});
    } catch (const TextRecognitionError &) {
        return {};
    }
    std::vector<TextItem> items;
    for (const auto &line : lines)
        items.push_back({line.text, midX(line.boundingBox), midY(line.boundingBox), line.boundingBox.height()});
    std::vector<std::int64_t> numbers;
    for (const TextItem &item : readingOrder(std::move(items))) {
        const auto found = extractNumbers(item.text);
        numbers.insert(numbers.end(), found.begin(), found.end());
    }
    return numbers;
}

// Removes times and dates first, so that their digits cannot pass for readings, then collects what
// is left in the order of the text. From "2024-05-12 08:30 128" only 128 remains.
std::vector<std::int64_t> extractNumbers(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("\\d{1,2}\\s*[:：]\\s*\\d{2}"));
    // The full date has to go before the day and month. Otherwise the shorter pattern would take
    // "24-05" out of "2024-05-12" and leave a 20, which is within the accepted range.
    static const QRegularExpression date(QStringLiteral("\\d{4}\\s*[-/.]\\s*\\d{1,2}\\s*[-/.]\\s*\\d{1,2}"));
    static const QRegularExpression dayMonth(QStringLiteral("\\d{1,2}\\s*[-/.]\\s*\\d{1,2}(?!\\d)"));
    // The looks behind and ahead demand a complete number: "1280" gives nothing instead of 128,
    // and digits touching a point or comma are passed over.
    static const QRegularExpression number(QStringLiteral("(?<![\\d.,])\\d{2,3}(?![\\d.,])"));
    if (!number.isValid())
        return {};
    QString remaining = text;
    for (const QRegularExpression *expression : {&time, &date, &dayMonth})
        remaining.replace(*expression, QStringLiteral(" "));
    std::vector<std::int64_t> numbers;
    auto matches = number.globalMatch(remaining);
    while (matches.hasNext()) {
        const std::int64_t value = matches.next().captured(0).toLongLong();
        if (value >= 20 && value <= 300)
            numbers.push_back(value);
    }
    return numbers;
}

// Finds the text lines and the panel outlines, then leaves the decision to the overload. If either
// search fails there is no guess, but an empty list of lines still goes on.
std::optional<Guess> rectifiedDisplayGuess(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    std::vector<TextRecognizer::RecognizedLine> lines;
    try {
        // Both languages are needed because the labels in fieldOf are written in Chinese as well
        // as in Latin letters.
        lines = TextRecognizer::recognizeLines(
            image, {{QStringLiteral("chi_sim"), QStringLiteral("eng")}, false, 0.008, {}});
    } catch (const TextRecognitionError &) {
        return std::nullopt;
    }
    const VisionRectangleRequest request {0.44F, 1.0F, 0.08F, 12, 26, 0};
    // The outlines are searched in the same pixels as the text, with no turn applied, so the
    // overload can compare both kinds of box directly.
    const auto panels
        = VisionImageRequestHandler(image, QImageIOHandler::TransformationNone).performRectangles(request);
    if (!panels)
        return std::nullopt;
    return rectifiedDisplayGuess(image, lines, *panels);
}

// A panel counts only with outside evidence: a brand mark above it, a full set of labels beside
// it, or three recognised numbers inside that match the digits read. It is then straightened, read
// and checked by the selector. All panels that get through must agree, or there is no guess.
std::optional<Guess> rectifiedDisplayGuess(const QImage &image,
    const std::vector<TextRecognizer::RecognizedLine> &lines, const std::vector<VisionRectangleObservation> &panels)
{
    if (image.isNull())
        return std::nullopt;
    std::vector<QRectF> brands;
    std::vector<std::pair<int, QRectF>> labelHits;
    std::vector<std::pair<QRectF, std::int64_t>> numberBoxes;
    for (const auto &line : lines) {
        const QString letters = lettersOf(line.text);
        if (letters == QLatin1String("OMRON") || letters == QLatin1String("ONRON"))
            brands.push_back(line.boundingBox);
        if (const int field = fieldOf(letters); field >= 0)
            labelHits.emplace_back(field, line.boundingBox);
        // Small print below 4 % of the picture's height is ignored, and a line must hold exactly
        // one number, since its box could not place two.
        if (line.boundingBox.height() >= 0.04) {
            if (const auto numbers = extractNumbers(line.text); numbers.size() == 1)
                numberBoxes.emplace_back(line.boundingBox, numbers.front());
        }
    }
    std::vector<std::vector<int>> accepted;
    for (const VisionRectangleObservation &panel : panels) {
        const QPolygonF outline({panel.topLeft, panel.topRight, panel.bottomRight, panel.bottomLeft});
        // The upright box around a possibly tilted outline serves the position tests alone; the
        // straightening uses the four corners.
        const QRectF box = outline.boundingRect();
        // The mark's centre must lie above the panel by less than 0.48 of its height and overlap
        // it sideways. For a box from y 0.3 to 0.7 that means a centre between 0.7 and 0.892.
        const bool hasBrand = std::any_of(brands.begin(), brands.end(), [&](const QRectF &mark) {
            return midY(mark) > maxY(box) && midY(mark) - maxY(box) < 0.48 * box.height()
                && mark.x() + mark.width() > box.x() && mark.x() < box.x() + box.width();
        });
        std::vector<std::pair<int, QRectF>> side;
        for (const auto &hit : labelHits) {
            // A label stands beside the panel, its centre less than 0.8 panel widths away and
            // between the panel's lower and upper edge. For a box from x 0.4 to 0.8 the left side
            // takes centres between 0.08 and 0.4.
            const double x = midX(hit.second);
            const bool left = x < box.x() && box.x() - x < 0.8 * box.width();
            const bool right = x > box.x() + box.width() && x - (box.x() + box.width()) < 0.8 * box.width();
            if ((left || right) && minY(box) < midY(hit.second) && midY(hit.second) < maxY(box))
                side.push_back(hit);
        }
        // Sorting by field lets the test below find each label by its index; a doubled or absent
        // label breaks the 0, 1, 2 sequence or the count of three.
        std::stable_sort(side.begin(), side.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<double> rel;
        // Depth below the panel's top, 0 at the top and 1 at the bottom: with a box from 0.3 to
        // 0.7, a label at 0.6 gives 0.25. The flip is needed because y grows upwards, so the
        // depths must rise from systolic to pulse.
        for (const auto &hit : side)
            rel.push_back((maxY(box) - midY(hit.second)) / box.height());
        bool useLabels = side.size() == 3 && side[0].first == 0 && side[1].first == 1 && side[2].first == 2
            && rel[1] > rel[0] && rel[2] > rel[1];
        // Labels split between the left and the right side do not belong to one column and are not
        // used.
        if (useLabels) {
            const bool firstRight = midX(side[0].second) >= midX(box);
            useLabels = std::all_of(side.begin(), side.end(),
                [&](const auto &hit) { return (midX(hit.second) >= midX(box)) == firstRight; });
        }
        std::vector<std::pair<QRectF, std::int64_t>> inside;
        for (const auto &entry : numberBoxes) {
            const double x = midX(entry.first), y = midY(entry.first);
            if (x >= box.x() && x < box.x() + box.width() && y >= minY(box) && y < maxY(box))
                inside.push_back(entry);
        }
        // Three numbers inside are the weakest evidence, and they are compared with the digits
        // further down.
        if (!hasBrand && !useLabels && inside.size() != 3)
            continue;
        // Goes from fractions counted from the bottom to pixels counted from the top: y 0.75 in a
        // picture 1000 pixels high becomes row 250.
        const auto pixel = [&](const QPointF &corner) {
            return QPointF(corner.x() * image.width(), (1 - corner.y()) * image.height());
        };
        const QImage straightened = QuadRectifier::rectified(
            image, {pixel(panel.topLeft), pixel(panel.topRight), pixel(panel.bottomRight), pixel(panel.bottomLeft)});
        if (straightened.isNull())
            continue;
        // Only upright panels pass: 300 x 400 gives 0.75, while a square or wide one is left out.
        const double aspect = double(straightened.width()) / straightened.height();
        if (aspect < 0.5 || aspect > 0.98)
            continue;
        // A common height of 500 makes 300 x 400 into 375 x 500. The width stays at 490 or less,
        // so grayImage's limit of 1200 does not shrink it again.
        const QImage scaled
            = straightened.scaled(std::max(1, int(std::lround(straightened.width() * 500.0 / straightened.height()))),
                500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const std::optional<GrayImage> gray = grayImage(scaled, 1200);
        if (!gray)
            continue;
        std::optional<std::vector<int>> readings = SevenSegmentReader::stackedDisplayReadings(
            *gray, useLabels ? std::optional<std::vector<double>>(rel) : std::nullopt);
        // Without a stacked reading, three fixed bands are read one by one. Each holds left, top,
        // width and height as fractions, so the first spans columns 75 to 352 of a panel 375 wide.
        // A band without a value adds nothing, and the count of three below then rejects the
        // panel.
        if (!readings) {
            static constexpr double bands[3][4]
                = {{0.2, 0.13, 0.74, 0.33}, {0.2, 0.46, 0.74, 0.33}, {0.5, 0.79, 0.44, 0.19}};
            readings.emplace();
            for (const auto &band : bands) {
                const GrayImage crop = gray->cropped(int(band[0] * gray->width), int(band[1] * gray->height),
                    int((band[0] + band[2]) * gray->width), int((band[1] + band[3]) * gray->height));
                if (const auto value = SevenSegmentReader::stableDarkReading(crop))
                    readings->push_back(*value);
            }
        }
        if (readings->size() != 3)
            continue;
        const std::vector<std::int64_t> values(readings->begin(), readings->end());
        if (!hasBrand && !useLabels) {
            // Larger y comes first, which puts the numbers from top to bottom as in values; both
            // readers must agree on each of them.
            std::stable_sort(inside.begin(), inside.end(),
                [](const auto &a, const auto &b) { return midY(a.first) > midY(b.first); });
            std::vector<std::int64_t> read;
            for (const auto &entry : inside)
                read.push_back(entry.second);
            if (read != values)
                continue;
        }
        // The selector must confirm the three values in their places. If it picks others or swaps
        // two, the rows were probably misread and the panel is dropped.
        const auto selection = BloodPressureDigitsSelector::interpret(values);
        if (!selection.isConfident
            || std::vector<std::int64_t> {*selection.systolic, *selection.diastolic, *selection.pulse} != values)
            continue;
        accepted.push_back(*readings);
    }
    // One display may yield several outlines, which is fine as long as they read the same; two
    // different readings leave no way to choose.
    if (accepted.empty() || std::any_of(accepted.begin(), accepted.end(), [&](const auto &reading) {
            return reading != accepted.front();
        }))
        return std::nullopt;
    const auto &r = accepted.front();
    // The orientation is that of the picture passed in; makeGuess replaces it when it had turned
    // the photo before.
    return Guess {r[0], r[1], r[2], {r[0], r[1], r[2]}, true, ImageOrientation::Up};
}

// A confident layout guess ends the chain. An unsure one is kept as a fallback: it is returned
// when the panel attempt finds nothing, so the last two attempts run only if the layout gave no
// guess at all.
Guess makeGuess(const QImage &image, bool correctOrientation, const CancellationToken &cancellation)
{
    if (image.isNull())
        return Guess::empty();
    // If no thumbnail can be made, the first two attempts work on the full picture.
    const QImage work
        = guarded([&]() -> std::optional<QImage> { return Omron7124Display::thumbnail(image); }).value_or(image);
    cancellation.throwIfCancelled();
    const std::optional<Guess> layout = guarded([&] { return omron7124Guess(work, correctOrientation); });
    if (layout && layout->isConfident)
        return *layout;
    // Even an unsure layout guess may know how the photo is turned, and the panel attempt needs
    // upright digits.
    const QImage turned = layout && layout->photoOrientation != ImageOrientation::Up
        ? ImageOrientations::shown(work, layout->photoOrientation)
        : work;
    cancellation.throwIfCancelled();
    if (std::optional<Guess> rectified = guarded([&] { return rectifiedDisplayGuess(turned); })) {
        // The panel attempt saw the turned picture and reports Up, so the turn found by the layout
        // is put back for the caller.
        rectified->photoOrientation = layout ? layout->photoOrientation : ImageOrientation::Up;
        return *rectified;
    }
    if (layout)
        return *layout;
    cancellation.throwIfCancelled();
    // From here on the full picture is read, not the thumbnail.
    const auto selection = guarded([&]() -> std::optional<BloodPressureDigitsSelector::Selection> {
        const std::optional<GrayImage> gray = grayImage(image, 1200);
        return gray ? BloodPressureDigitsSelector::best(*gray) : std::nullopt;
    });
    if (selection)
        return guessOf(*selection);
    cancellation.throwIfCancelled();
    const std::vector<std::int64_t> numbers = guarded([&] { return readWithVision(image); });
    // Numbers without a clear meaning still give a guess, which may be unsure and carry only
    // candidates.
    if (!numbers.empty())
        return guessOf(BloodPressureDigitsSelector::interpret(numbers));
    return Guess::empty();
}

// Asks the digit reader first and text recognition second, with a cancellation check between them.
std::optional<std::int64_t> readSingle(const QImage &image, const CancellationToken &cancellation)
{
    if (image.isNull())
        return std::nullopt;
    const auto value = guarded([&]() -> std::optional<std::int64_t> {
        const std::optional<GrayImage> gray = grayImage(image, 1200);
        return gray ? BloodPressureDigitsSelector::singleReading(*gray) : std::nullopt;
    });
    if (value)
        return value;
    cancellation.throwIfCancelled();
    const std::vector<std::int64_t> numbers = guarded([&] { return readWithVision(image); });
    // Two or more numbers are as useless as none, as nothing tells which one is meant.
    if (numbers.size() == 1)
        return numbers.front();
    return std::nullopt;
}

void guess(const QImage &image, ImageOrientation orientation, bool correctOrientation, QObject *receiver,
    std::function<void(const Guess &)> reply, const CancellationToken &cancellation)
{
    // A failed or cancelled reading guesses nothing.
    BackgroundCall::start<ProcessingError>(
        receiver, cancellation,
        [image, orientation, correctOrientation, cancellation] {
            // A reading cancelled while it waited stops before the costly turn of the picture.
            // Everything is captured by value since the caller may have returned; copying a QImage
            // only shares its pixels.
            cancellation.throwIfCancelled();
            return makeGuess(uprightCopy(image, orientation), correctOrientation, cancellation);
        },
        [reply = std::move(reply)](const ProcessingOutcome<Guess> &guessed) {
            // Calling an empty std::function would throw, so a missing reply is passed over.
            if (reply)
                reply(guessed.valueOr(Guess::empty()));
        });
}

// Works as guess does. The caller gets the same empty answer for a failure, a cancellation and a
// picture without a clear number.
void singleReading(const QImage &image, ImageOrientation orientation, QObject *receiver,
    std::function<void(std::optional<std::int64_t>)> reply, const CancellationToken &cancellation)
{
    BackgroundCall::start<ProcessingError>(
        receiver, cancellation,
        [image, orientation, cancellation] {
            cancellation.throwIfCancelled();
            return readSingle(uprightCopy(image, orientation), cancellation);
        },
        [reply = std::move(reply)](const ProcessingOutcome<std::optional<std::int64_t>> &read) {
            if (reply)
                reply(read.valueOr(std::nullopt));
        });
}

} // namespace BloodPressureOCR
