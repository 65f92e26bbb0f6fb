#include "core/services/health/Omron7124Display.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/services/health/BloodPressureDigitsSelector.h"
#include "core/services/health/SevenSegmentReader.h"

namespace {

const QStringList layoutLanguages {QStringLiteral("chi_sim"), QStringLiteral("eng")};

double displayMidX(const QRectF &box)
{
    return box.x() + box.width() / 2;
}

double displayMidY(const QRectF &box)
{
    return box.y() + box.height() / 2;
}

double maxX(const QRectF &box)
{
    return box.x() + box.width();
}

// A box of the stored photo in the frame of the photo shown under `orientation`.
QRectF upright(const QRectF &box, ImageOrientation orientation)
{
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    switch (orientation) {
    case ImageOrientation::Down:
        return {1 - (x + w), 1 - (y + h), w, h};
    case ImageOrientation::Left:
        return {1 - (y + h), x, h, w};
    case ImageOrientation::Right:
        return {y, 1 - (x + w), h, w};
    case ImageOrientation::Up:
        break;
    }
    return box;
}

} // namespace

std::optional<QImage> Omron7124Display::thumbnail(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const double scale = std::min(1600.0 / std::max(image.width(), image.height()), 2.0);
    if (scale == 1.0)
        return image;
    const QSize size(
        std::max(1, int(std::lround(image.width() * scale))), std::max(1, int(std::lround(image.height() * scale))));
    QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return std::nullopt;
    return scaled.convertToFormat(QImage::Format_RGB32);
}

std::optional<Omron7124Display> Omron7124Display::locate(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    try {
        return locate(TextRecognizer::recognizeLines(image, {layoutLanguages, false, 0.008, {}}));
    } catch (const TextRecognitionError &) {
        return std::nullopt;
    }
}

std::optional<Omron7124Display> Omron7124Display::locate(const std::vector<TextRecognizer::RecognizedLine> &lines)
{
    QHash<QString, std::vector<QRectF>> boxes;
    for (const auto &line : lines) {
        QString key;
        for (const QChar character : line.text) {
            if (!character.isSpace())
                key.append(character);
        }
        boxes[key.toUpper()].push_back(line.boundingBox);
    }
    std::vector<QRectF> found;
    for (const QString &text :
        {QStringLiteral("HEM-7124"), QStringLiteral("高压"), QStringLiteral("低压"), QStringLiteral("脉搏")}) {
        const auto entry = boxes.constFind(text);
        if (entry == boxes.constEnd() || entry->size() != 1)
            return std::nullopt;
        found.push_back(entry->front());
    }
    const double dx = displayMidX(found[3]) - displayMidX(found[1]);
    const double dy = displayMidY(found[3]) - displayMidY(found[1]);
    ImageOrientation orientation;
    if (std::abs(dy) > 3 * std::abs(dx))
        orientation = dy < 0 ? ImageOrientation::Up : ImageOrientation::Down;
    else if (std::abs(dx) > 3 * std::abs(dy))
        orientation = dx <= 0 ? ImageOrientation::Left : ImageOrientation::Right;
    else
        return std::nullopt;
    for (QRectF &box : found)
        box = upright(box, orientation);
    const QRectF &model = found[0], &sys = found[1], &dia = found[2], &pulse = found[3];
    const double g1 = displayMidY(sys) - displayMidY(dia);
    const double g2 = displayMidY(dia) - displayMidY(pulse);
    if (!(g1 > 0.035 && g2 > 0.035))
        return std::nullopt;
    const double ratio = g1 / g2;
    if (ratio < 0.65 || ratio > 1.55)
        return std::nullopt;
    for (const QRectF *label : {&sys, &dia, &pulse}) {
        if (!(std::abs(displayMidX(*label) - displayMidX(sys)) < 0.5 * label->width()))
            return std::nullopt;
    }
    if (!(displayMidY(model) > displayMidY(sys)) || !(displayMidX(model) > maxX(sys)))
        return std::nullopt;
    return Omron7124Display {orientation, model, {sys, dia, pulse}};
}

std::optional<std::vector<std::int64_t>> Omron7124Display::readings(const GrayImage &image) const
{
    if (labels.size() != 3 || image.width < 1 || image.height < 1)
        return std::nullopt;
    const int W = image.width;
    const int H = image.height;
    double labelRight = maxX(labels[0]);
    for (const QRectF &label : labels)
        labelRight = std::max(labelRight, maxX(label));
    const int x0 = int((labelRight + 0.5 * model.width()) * W);
    const int x1 = int((maxX(model) + 0.12 * model.width()) * W);
    std::vector<double> ys;
    for (const QRectF &label : labels)
        ys.push_back((1 - displayMidY(label)) * H);
    const double l = ys[0], m = ys[1], t = ys[2];
    const int top = int(l - 0.3 * (m - l));
    const int bottom = std::min(H, int(t + 0.46 * (t - m)));
    if (x0 < 0 || x1 > W || x1 - x0 < 35 || top < 0 || bottom <= int(t))
        return std::nullopt;
    // The quietest row between two label rows; none when its window leaves the picture.
    const auto divider = [&](double after, double gap) -> std::optional<int> {
        const int lo = int(after + 0.63 * gap);
        const int hi = int(after + 0.86 * gap);
        const auto rowInk = [&](int row) -> std::optional<std::int64_t> {
            if (row < 0 || row >= H)
                return std::nullopt;
            std::vector<int> values;
            for (int x = x0; x < x1; ++x)
                values.push_back(image.at(x, row));
            std::vector<int> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            const int ref = sorted[(sorted.size() * 4) / 5];
            std::int64_t sum = 0;
            for (const int p : values)
                sum += std::max(0, ref - p - 12);
            return sum;
        };
        std::optional<int> best;
        std::int64_t bestInk = 0;
        for (int r = lo; r <= std::max(lo, hi); ++r) {
            std::int64_t ink = 0;
            for (int k = r - 2; k <= r + 2; ++k) {
                const auto value = rowInk(k);
                if (!value)
                    return std::nullopt;
                ink += *value;
            }
            if (!best || ink < bestInk) {
                best = r;
                bestInk = ink;
            }
        }
        return best;
    };
    const auto d1 = divider(l, m - l);
    const auto d2 = divider(m, t - m);
    if (!d1 || !d2 || *d1 <= top || *d2 <= *d1)
        return std::nullopt;
    const auto systolic = SevenSegmentReader::stableDarkReading(image.cropped(x0, top, x1, *d1));
    if (!systolic)
        return std::nullopt;
    const auto diastolic = SevenSegmentReader::stableDarkReading(image.cropped(x0, *d1, x1, *d2));
    if (!diastolic)
        return std::nullopt;
    const int p0 = x0 + int(0.42 * (x1 - x0));
    const int p1 = x0 + int(0.94 * (x1 - x0));
    const int b1 = std::min(bottom, int(t + 0.35 * (t - m)));
    std::set<int> pulses;
    for (const int b : {b1, bottom}) {
        if (b <= *d2)
            continue;
        if (const auto value = SevenSegmentReader::stableDarkReading(image.cropped(p0, *d2, p1, b)))
            pulses.insert(*value);
    }
    if (pulses.size() != 1)
        return std::nullopt;
    return std::vector<std::int64_t> {*systolic, *diastolic, *pulses.begin()};
}

namespace BloodPressureOCR {

std::optional<Guess> omron7124Guess(const QImage &image, bool correctOrientation)
{
    std::optional<Omron7124Display> display = Omron7124Display::locate(image);
    if (!display && correctOrientation && image.width() > image.height()) {
        for (const ImageOrientation tried : {ImageOrientation::Right, ImageOrientation::Left}) {
            std::optional<Omron7124Display> found = Omron7124Display::locate(ImageOrientations::shown(image, tried));
            if (found && found->orientation == ImageOrientation::Up) {
                found->orientation = tried;
                display = found;
                break;
            }
        }
    }
    if (!display)
        return std::nullopt;
    if (display->orientation != ImageOrientation::Up && !correctOrientation)
        return Guess::empty();
    Guess unread = Guess::empty();
    unread.photoOrientation = display->orientation;
    const QImage uprightPhoto = ImageOrientations::shown(image, display->orientation);
    const std::optional<GrayImage> gray = grayImage(uprightPhoto, 1200);
    if (!gray)
        return unread;
    const auto numbers = display->readings(*gray);
    if (!numbers)
        return unread;
    const auto selection = BloodPressureDigitsSelector::interpret(*numbers);
    if (!selection.isConfident
        || std::vector<std::int64_t> {*selection.systolic, *selection.diastolic, *selection.pulse} != *numbers)
        return unread;
    return Guess {selection.systolic, selection.diastolic, selection.pulse, *numbers, true, display->orientation};
}

} // namespace BloodPressureOCR
