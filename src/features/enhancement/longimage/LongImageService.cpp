#include "features/enhancement/longimage/LongImageService.h"

#include <QDir>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

constexpr double longestSide = 16384;
constexpr double widestSide = 2048;
// The seam detector's grey rows: columns across, and at most this many rows, one per output row
// up to it.
constexpr int sampleColumns = 128;
constexpr int longImageSampleRows = 1024;
// A row whose mean grey difference passes this repeats nothing.
constexpr int longImageRowMismatch = 12;
// The largest mean grey difference of an overlap that still matches.
constexpr double longImageMatchLimit = 7;
// The fewest rows an overlap has, and what a short overlap adds to its mean difference
// (this over its row count).
constexpr int longImageShortestMatch = 8;
constexpr double longImageShortMatchCost = 24;
// Costs this close count as alike.
constexpr double longImageNearTie = 0.1;

ProcessingError invalidDimensions()
{
    return ProcessingError(ProcessingError::Kind::invalidImageDimensions);
}

// `image` at a whole-pixel size, smoothly scaled (QPainter's own smooth transform aliases on
// large reductions).
QImage scaledTo(const QImage &image, double width, double height)
{
    const QSize size(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The trim of `offset(n)`: 0…integer part of (length − 1).
double offsetTrim(int pixels, double nextLength)
{
    return std::max(0.0, std::min(double(pixels), std::trunc(nextLength - 1)));
}

} // namespace

LongImageService::LongImageService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

std::vector<std::vector<int>> LongImageService::grayscaleRows(const QImage &image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(QPoint(0, 0), scaledTo(image, width, height));
    }
    std::vector<std::vector<int>> rows(size_t(height), std::vector<int>(size_t(width), 0));
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < width; ++x)
            rows[size_t(y)][size_t(x)] = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3;
    }
    return rows;
}

QImage LongImageService::rotatedClockwise(const QImage &image)
{
    return image.transformed(QTransform().rotate(90), Qt::FastTransformation);
}

LongImageService::Overlap LongImageService::automaticOverlap(const QImage &top, const QImage &bottom, double width)
{
    if (top.isNull() || bottom.isNull() || width <= 0)
        return {};
    const double topH = top.height() * width / top.width();
    const double bottomH = bottom.height() * width / bottom.width();
    const auto sampledRows
        = [](double height) { return int(std::min(double(longImageSampleRows), std::max(1.0, std::trunc(height)))); };
    const std::vector<std::vector<int>> a = grayscaleRows(top, sampleColumns, sampledRows(topH));
    const std::vector<std::vector<int>> b = grayscaleRows(bottom, sampleColumns, sampledRows(bottomH));
    if (a.empty() || b.empty())
        return {};
    const int rowsA = int(a.size());
    const int rowsB = int(b.size());
    const int maxSkip = int(0.35 * rowsB);
    const int rowLimit = longImageRowMismatch * sampleColumns;

    // Each trim places the bottom image; its overlap is the run of rows above the seam that
    // repeat the top image's last rows, and what lies above that run is its own header.
    struct Candidate
    {
        int trim = 0;
        int skip = 0;
        double cost = 0;
    };
    std::vector<Candidate> candidates;
    for (int trim = longImageShortestMatch; trim <= std::min(rowsA, rowsB - 1); ++trim) {
        qint64 sum = 0;
        int lowest = 255;
        int highest = 0;
        int row = trim - 1;
        for (; row >= 0; --row) {
            const std::vector<int> &upper = a[size_t(rowsA - trim + row)];
            const std::vector<int> &lower = b[size_t(row)];
            int difference = 0;
            for (int x = 0; x < sampleColumns; ++x)
                difference += std::abs(upper[size_t(x)] - lower[size_t(x)]);
            if (difference > rowLimit)
                break;
            sum += difference;
            const auto [least, most] = std::minmax_element(lower.begin(), lower.end());
            lowest = std::min(lowest, *least);
            highest = std::max(highest, *most);
        }
        const int skip = row + 1;
        const int matched = trim - skip;
        // Plain strips would match anywhere.
        if (skip > maxSkip || matched < longImageShortestMatch || highest - lowest <= 17)
            continue;
        const double mean = double(sum) / (double(matched) * sampleColumns);
        if (mean >= longImageMatchLimit)
            continue;
        // A few alike rows match by chance; the whole overlap of the right trim matches.
        candidates.push_back({trim, skip, mean + longImageShortMatchCost / matched});
    }
    if (candidates.empty())
        return {};
    double best = candidates.front().cost;
    for (const Candidate &candidate : candidates)
        best = std::min(best, candidate.cost);
    // Of trims that match about as well (rows that repeat a pattern), the smallest keeps the
    // content rather than cutting rows away.
    const auto chosen = std::find_if(candidates.begin(), candidates.end(),
        [best](const Candidate &candidate) { return candidate.cost <= best + longImageNearTie; });
    const double perRow = std::max(1.0, std::trunc(bottomH)) / rowsB;
    return {perRow * chosen->trim, perRow * chosen->skip};
}

QString LongImageService::stitch(
    const QStringList &paths, const std::vector<LongImageSeamMode> &seams, LongImageLayout layout) const
{
    if (paths.isEmpty() || seams.size() != size_t(paths.size() - 1))
        throw ProcessingError(ProcessingError::Kind::noInput);
    // Side by side is top to bottom a quarter turn on: the detector compares the edges that meet.
    const bool turned = layout != LongImageLayout::vertical;
    // Sizes come from the files' headers, so no pick is decoded before the output's width is known.
    std::vector<QSize> sizes;
    for (const QString &path : paths) {
        QSize size = SharedImageProcessingContext::uprightSize(path);
        if (size.isEmpty())
            size = ImageFileRenderer::normalizedImage(path).size();
        if (size.width() <= 0 || size.height() <= 0)
            throw ProcessingError::unreadableFile(path);
        sizes.push_back(turned ? size.transposed() : size);
    }

    // Common width W (of the turned images when side by side).
    double sum = 0;
    int widest = 0;
    for (const QSize &size : sizes) {
        sum += double(size.height()) / size.width();
        widest = std::max(widest, size.width());
    }
    const double width = std::min({double(widest), widestSide, std::floor(longestSide / sum)});
    if (!(width >= 1))
        throw invalidDimensions();
    std::vector<double> heights;
    for (const QSize &size : sizes)
        heights.push_back(size.height() * width / size.width());
    const int canvasWidth = int(std::lround(width));

    // Each pick is decoded on its own, straight to about its size in the output; together the
    // shown copies hold no more pixels than the output.
    std::vector<QImage> images;
    for (size_t i = 0; i < size_t(paths.size()); ++i) {
        const double longer = std::ceil(std::max(width, heights[i]));
        std::optional<QImage> decoded = SharedImageProcessingContext::downsampledImage(paths[int(i)], longer);
        if (!decoded || decoded->isNull())
            throw ProcessingError::unreadableFile(paths[int(i)]);
        const QImage upright = turned ? rotatedClockwise(*decoded) : *decoded;
        decoded.reset();
        images.push_back(scaledTo(upright, canvasWidth, heights[i]));
    }

    std::vector<Overlap> trims;
    for (size_t seam = 0; seam < seams.size(); ++seam) {
        switch (seams[seam].kind) {
        case LongImageSeamMode::Kind::preserve:
            trims.push_back({});
            break;
        case LongImageSeamMode::Kind::offset:
            trims.push_back({offsetTrim(seams[seam].pixels, heights[seam + 1]), 0});
            break;
        case LongImageSeamMode::Kind::automatic:
            trims.push_back(automaticOverlap(images[seam], images[seam + 1], width));
            break;
        }
    }
    double total = heights[0];
    for (size_t seam = 0; seam < trims.size(); ++seam)
        total += heights[seam + 1] - trims[seam].trim;
    if (!(total > 0) || total > longestSide)
        throw invalidDimensions();

    QImage canvas(canvasWidth, std::max(1, int(std::lround(total))), QImage::Format_RGB32);
    if (canvas.isNull())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    // Transparent parts come out white.
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), images[0]);
        images[0] = QImage();
        double cursor = heights[0];
        for (size_t seam = 0; seam < trims.size(); ++seam) {
            const QImage next = std::exchange(images[seam + 1], QImage());
            // A found header of the lower image is left out rather than laid over the upper image.
            const int skipped = std::clamp(int(std::lround(trims[seam].skip)), 0, next.height() - 1);
            const double y = cursor - trims[seam].trim + skipped;
            painter.drawImage(QPointF(0, y), next, QRectF(0, skipped, next.width(), next.height() - skipped));
            cursor += heights[seam + 1] - trims[seam].trim;
        }
    }
    const QImage output = layout == LongImageLayout::vertical
        ? canvas
        : canvas.transformed(QTransform().rotate(-90), Qt::FastTransformation);
    const QByteArray bytes = ImageEncoder::jpeg(output, {.qualityPercent = 92});
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString stem
        = layout == LongImageLayout::vertical ? QStringLiteral("long-image") : QStringLiteral("long-image-horizontal");
    const QString path
        = QDir(m_exporter.directoryPath())
              .filePath(stem + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        OutputFile::create(path, bytes);
    } catch (const FileOperationError &) {
        // A write that failed; the file system's reason (a full disk, a folder without write
        // permission) comes below.
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return path;
}
