#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include <QTransform>

#include "platform/vision/OpenCvImages.h"
#include "platform/vision/PolygonRoutines.h"

namespace VisionRectangleAnalysis {

using Corners = std::array<cv::Point2d, 4>;

// The image's gradients along x and y.
struct Gradients
{
    cv::Mat x;
    cv::Mat y;
};

struct Found
{
    Corners corners;
    float strength;
};

using Contours = std::vector<std::vector<cv::Point>>;

struct Analysis
{
    cv::Size size;
    cv::Mat blurred;
    Gradients gradients;
    double otsu = 0;
    // Outlines of the adaptive threshold and of the paper map.
    Contours adaptive;
    Contours paper;
    // Outlines of edges by looseness, made when a request first needs them.
    std::vector<std::pair<double, std::vector<Contours>>> edges;
    std::vector<Found> texts;
};

struct Slot
{
    std::mutex mutex;
    std::unique_ptr<Analysis> analysis;
};

} // namespace VisionRectangleAnalysis

namespace {

using namespace VisionRectangleAnalysis;

// The share of each side that must run along an edge.
constexpr double minimumCoverage = 0.75;
// How much a larger outline must share with a stronger one to be dropped.
constexpr double coverOverlap = 0.5;
// The longest side the rectangle analysis works at.
constexpr int analysisSide = 1000;

QImage oriented(const QImage &image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage result = image.mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
        orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        result = result.transformed(QTransform().rotate(90));
    return result;
}

double length(const cv::Point2d &v)
{
    return std::hypot(v.x, v.y);
}

// Corners from a top-down pixel quad to Vision's normalized, bottom-up observation.
VisionRectangleObservation observation(const Corners &c, const cv::Size &size, float confidence)
{
    const auto normalized = [&size](const cv::Point2d &p) { return QPointF(p.x / size.width, 1 - p.y / size.height); };
    VisionRectangleObservation result;
    result.topLeft = normalized(c[0]);
    result.topRight = normalized(c[1]);
    result.bottomRight = normalized(c[2]);
    result.bottomLeft = normalized(c[3]);
    result.confidence = confidence;
    return result;
}

// The four points as top left, top right, bottom right, bottom left, clockwise on screen.
std::optional<Corners> ordered(const std::vector<cv::Point> &points)
{
    std::vector<QPointF> list;
    for (const cv::Point &p : points)
        list.emplace_back(p.x, p.y);
    const auto quad = PolygonRoutines::orderedQuad(list);
    if (!quad)
        return std::nullopt;
    Corners result;
    for (size_t i = 0; i < 4; ++i)
        result[i] = cv::Point2d((*quad)[i].x(), (*quad)[i].y());
    return result;
}

bool meetsRequest(const Corners &c, const cv::Size &size, const VisionRectangleRequest &request)
{
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = c[(i + 3) % 4] - c[i];
        const cv::Point2d b = c[(i + 1) % 4] - c[i];
        const double la = length(a), lb = length(b);
        if (la <= 0 || lb <= 0)
            return false;
        const double angle = std::acos(std::clamp(a.dot(b) / (la * lb), -1.0, 1.0)) * 180 / CV_PI;
        if (std::abs(angle - 90) > request.quadratureTolerance)
            return false;
    }
    const double width = (length(c[1] - c[0]) + length(c[2] - c[3])) / 2;
    const double height = (length(c[3] - c[0]) + length(c[2] - c[1])) / 2;
    const double shorter = std::min(width, height), longer = std::max(width, height);
    if (longer <= 0)
        return false;
    const double aspect = shorter / longer;
    return aspect >= request.minimumAspectRatio && aspect <= request.maximumAspectRatio
        && shorter >= request.minimumSize * std::min(size.width, size.height);
}

// How well edges run along the four sides, 0...1: for the weakest side, the share of its
// length that lies on an edge across the side, bright on the same side of it all along,
// times its mean strength there. A side crossing a plain stretch, or running through a
// texture whose edges cross it or change sides, scores low, so a contour that strays off
// the sheet is no rectangle.
float edgeStrength(const Corners &c, const Gradients &gradients)
{
    constexpr double edgeLevel = 32;
    constexpr int reach = 3;
    const cv::Point2d centre = (c[0] + c[1] + c[2] + c[3]) * 0.25;
    double weakest = 1;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = c[i], b = c[(i + 1) % 4];
        const double sideLength = length(b - a);
        if (sideLength <= 0)
            return 0;
        cv::Point2d normal((b - a).y / sideLength, -(b - a).x / sideLength);
        if (normal.dot((a + b) * 0.5 - centre) < 0)
            normal = -normal;
        const int samples = std::max(8, static_cast<int>(sideLength / 4));
        double rising = 0, falling = 0;
        int risingCount = 0, fallingCount = 0;
        for (int s = 0; s < samples; ++s) {
            const cv::Point2d p = a + (b - a) * ((s + 0.5) / samples);
            // The strongest change across the side within a few pixels of it, weighed down
            // with its distance so that of two near outlines the one on the edge scores higher.
            double across = 0;
            for (int t = -reach; t <= reach; ++t) {
                const cv::Point2d q = p + normal * t;
                const int x = std::clamp(static_cast<int>(q.x), 0, gradients.x.cols - 1);
                const int y = std::clamp(static_cast<int>(q.y), 0, gradients.x.rows - 1);
                const double value = (gradients.x.at<float>(y, x) * normal.x + gradients.y.at<float>(y, x) * normal.y)
                    * (1 - 0.1 * std::abs(t));
                if (std::abs(value) > std::abs(across))
                    across = value;
            }
            if (across >= edgeLevel) {
                ++risingCount;
                rising += std::min(across, 510.0);
            } else if (across <= -edgeLevel) {
                ++fallingCount;
                falling += std::min(-across, 510.0);
            }
        }
        const int onEdge = std::max(risingCount, fallingCount);
        const double sum = risingCount >= fallingCount ? rising : falling;
        const double coverage = double(onEdge) / samples;
        weakest = std::min(weakest, coverage < minimumCoverage ? 0.0 : coverage * sum / 2 / samples / 255);
    }
    return static_cast<float>(weakest);
}

bool nearlySame(const Corners &a, const Corners &b, double limit)
{
    for (size_t i = 0; i < 4; ++i) {
        if (length(a[i] - b[i]) > limit)
            return false;
    }
    return true;
}

// Where the photo looks like paper: light and nearly colourless, as 0 or 255. A page on wood,
// cloth or among coloured things stands out as one region even where its edges are weak.
// Worked out at half size and brought back to the photo's.
cv::Mat paperMap(const cv::Mat &rgb)
{
    cv::Mat half;
    cv::resize(rgb, half, cv::Size((rgb.cols + 1) / 2, (rgb.rows + 1) / 2), 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(half, half, cv::Size(3, 3), 0);
    std::vector<cv::Mat> channels;
    cv::split(half, channels);
    cv::Mat high, low;
    cv::max(channels[0], channels[1], high);
    cv::max(high, channels[2], high);
    cv::min(channels[0], channels[1], low);
    cv::min(low, channels[2], low);
    // Light: above half of the photo's bright end, so shade on the sheet stays paper;
    // colourless: chroma under an eighth of the brightness.
    std::array<size_t, 256> counts {};
    for (int y = 0; y < high.rows; ++y) {
        const uchar *row = high.ptr<uchar>(y);
        for (int x = 0; x < high.cols; ++x)
            ++counts[row[x]];
    }
    const size_t at = high.total() * 95 / 100;
    size_t seen = 0;
    int bright = 0;
    while (bright < 255 && seen + counts[static_cast<size_t>(bright)] <= at)
        seen += counts[static_cast<size_t>(bright++)];
    cv::Mat light = high > bright * 0.45;
    cv::Mat colourless = (high - low) * 8 < high;
    cv::Mat map = light & colourless;
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
    cv::morphologyEx(map, map, cv::MORPH_CLOSE, round);
    cv::morphologyEx(map, map, cv::MORPH_OPEN, round);
    cv::Mat full;
    cv::resize(map, full, rgb.size(), 0, 0, cv::INTER_LINEAR);
    return full > 127;
}

double quadArea(const Corners &c)
{
    std::vector<cv::Point2f> points;
    for (const cv::Point2d &p : c)
        points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    return cv::contourArea(points);
}

// Intersection over union of two convex outlines.
double overlap(const Corners &a, const Corners &b)
{
    std::vector<cv::Point2f> pa, pb, common;
    for (size_t i = 0; i < 4; ++i) {
        pa.emplace_back(static_cast<float>(a[i].x), static_cast<float>(a[i].y));
        pb.emplace_back(static_cast<float>(b[i].x), static_cast<float>(b[i].y));
    }
    const double both = cv::intersectConvexConvex(pa, pb, common, true);
    const double either = quadArea(a) + quadArea(b) - both;
    return either > 0 ? both / either : 0;
}

// Whether the two outlines meet at a corner, within a fiftieth of `diagonal`.
bool shareACorner(const Corners &a, const Corners &b, double diagonal)
{
    return std::any_of(a.begin(), a.end(), [&](const cv::Point2d &p) {
        return std::any_of(b.begin(), b.end(), [&](const cv::Point2d &q) { return length(p - q) < 0.02 * diagonal; });
    });
}

// Whether the outline mostly covers a stronger, smaller one of `others` and meets it at a
// corner: a sheet joined with a neighbouring thing or a stretch of shade has a weaker side
// than the sheet alone. A frame all round a picture shares no corner with it and stays.
bool coversStronger(const Found &candidate, const std::vector<Found> &others, double diagonal)
{
    const double area = quadArea(candidate.corners);
    return std::any_of(others.begin(), others.end(), [&](const Found &other) {
        return other.strength > candidate.strength && quadArea(other.corners) < area
            && overlap(other.corners, candidate.corners) >= coverOverlap
            && shareACorner(other.corners, candidate.corners, diagonal);
    });
}

// The outlines (strongest first) without those covering a stronger one.
std::vector<Found> withoutWeakerCovers(const std::vector<Found> &found, double diagonal)
{
    std::vector<Found> kept;
    for (const Found &candidate : found) {
        if (!coversStronger(candidate, kept, diagonal))
            kept.push_back(candidate);
    }
    return kept;
}

Contours contoursOf(const cv::Mat &map)
{
    Contours contours;
    cv::findContours(map, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    return contours;
}

// The outlines of edges found with Canny thresholds scaled by `looseness`.
std::vector<Contours> edgeContours(const cv::Mat &blurred, double otsu, double looseness)
{
    std::vector<Contours> result;
    for (const auto &[low, high] : {std::pair {otsu * 0.5, otsu}, std::pair {25.0, 75.0}}) {
        cv::Mat edges;
        cv::Canny(blurred, edges, low * looseness, high * looseness);
        cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
        result.push_back(contoursOf(edges));
    }
    return result;
}

std::vector<Found> contourQuads(const std::vector<const Contours *> &maps, const Gradients &gradients,
    const cv::Size &size, const VisionRectangleRequest &request)
{
    const double minimumSide = request.minimumSize * std::min(size.width, size.height);
    const double sameLimit = 0.01 * std::hypot(size.width, size.height);
    std::vector<Found> found;
    for (const Contours *contours : maps) {
        for (const auto &contour : *contours) {
            std::vector<cv::Point> hull;
            cv::convexHull(contour, hull);
            if (cv::contourArea(hull) < minimumSide * minimumSide)
                continue;
            std::vector<cv::Point> polygon;
            const double perimeter = cv::arcLength(hull, true);
            for (const double share : {0.02, 0.04}) {
                cv::approxPolyDP(hull, polygon, share * perimeter, true);
                if (polygon.size() == 4)
                    break;
            }
            if (polygon.size() != 4 || !cv::isContourConvex(polygon))
                continue;
            const auto corners = ordered(polygon);
            if (!corners || !meetsRequest(*corners, size, request))
                continue;
            const float edge = edgeStrength(*corners, gradients);
            if (edge <= 0 || edge < request.minimumConfidence)
                continue;
            const auto same = std::find_if(found.begin(), found.end(),
                [&](const Found &other) { return nearlySame(other.corners, *corners, sameLimit); });
            if (same == found.end())
                found.push_back({*corners, edge});
            else if (edge > same->strength)
                *same = {*corners, edge};
        }
    }
    std::stable_sort(
        found.begin(), found.end(), [](const Found &a, const Found &b) { return a.strength > b.strength; });
    return withoutWeakerCovers(found, std::hypot(size.width, size.height));
}

// Whether the corners lie well inside the image: text sits on a sheet with margins, so a
// block reaching the picture's border, or turned so that its box leaves it, is a stretch of
// textured ground.
bool liesInside(const Corners &c, const cv::Size &size)
{
    const double margin = 0.01 * std::min(size.width, size.height);
    return std::all_of(c.begin(), c.end(), [&](const cv::Point2d &p) {
        return p.x >= margin && p.y >= margin && p.x <= size.width - margin && p.y <= size.height - margin;
    });
}

// Boxes of text blocks: dark strokes on light paper joined along lines, then lines joined
// into blocks when their gaps are smaller than a line; each with the share of its box the
// block fills, top first.
std::vector<Found> textBlocks(const cv::Mat &grey)
{
    const int shorter = std::min(grey.cols, grey.rows);
    const int stroke = std::max(9, shorter / 40) | 1;
    cv::Mat blackHat, ink;
    cv::morphologyEx(
        grey, blackHat, cv::MORPH_BLACKHAT, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(stroke, stroke)));
    cv::threshold(blackHat, ink, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(ink, ink, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2, 2)));
    cv::Mat lines;
    cv::morphologyEx(ink, lines, cv::MORPH_CLOSE,
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(std::max(15, grey.cols / 30), 1)));

    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(lines, labels, stats, centroids, 8, CV_32S);
    std::vector<int> heights;
    for (int i = 1; i < count; ++i) {
        if (stats.at<int>(i, cv::CC_STAT_WIDTH) >= grey.cols / 10)
            heights.push_back(stats.at<int>(i, cv::CC_STAT_HEIGHT));
    }
    if (heights.empty())
        return {};
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    const int lineHeight = heights[heights.size() / 2];
    cv::Mat blocks;
    cv::morphologyEx(lines, blocks, cv::MORPH_CLOSE,
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, std::max(3, lineHeight * 3 / 2))));

    // Each block as the smallest rectangle around it, turned with the text.
    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(blocks, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Found> found;
    for (const auto &outline : outlines) {
        const cv::RotatedRect box = cv::minAreaRect(outline);
        const double boxArea = double(box.size.width) * box.size.height;
        if (boxArea <= 0)
            continue;
        std::array<cv::Point2f, 4> points;
        box.points(points.data());
        std::vector<QPointF> list;
        for (const cv::Point2f &p : points)
            list.emplace_back(p.x, p.y);
        const auto quad = PolygonRoutines::orderedQuad(list);
        if (!quad)
            continue;
        Corners corners;
        for (size_t i = 0; i < 4; ++i)
            corners[i] = cv::Point2d((*quad)[i].x(), (*quad)[i].y());
        if (liesInside(corners, grey.size()))
            found.push_back({corners, static_cast<float>(std::min(1.0, cv::contourArea(outline) / boxArea))});
    }
    std::stable_sort(
        found.begin(), found.end(), [](const Found &a, const Found &b) { return a.corners[0].y < b.corners[0].y; });
    return found;
}

// The work every rectangle request on the image shares.
std::unique_ptr<Analysis> analysed(const QImage &image)
{
    auto analysis = std::make_unique<Analysis>();
    const int longer = std::max(image.width(), image.height());
    const cv::Mat rgb
        = longer > analysisSide ? OpenCvImages::reducedRgbMatrix(image, analysisSide) : OpenCvImages::rgbMatrix(image);
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    analysis->size = grey.size();
    cv::GaussianBlur(grey, analysis->blurred, cv::Size(5, 5), 0);
    cv::Sobel(analysis->blurred, analysis->gradients.x, CV_32F, 1, 0);
    cv::Sobel(analysis->blurred, analysis->gradients.y, CV_32F, 0, 1);
    cv::Mat scratch;
    analysis->otsu = cv::threshold(analysis->blurred, scratch, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::Mat adaptive;
    cv::adaptiveThreshold(analysis->blurred, adaptive, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 31, 5);
    cv::morphologyEx(adaptive, adaptive, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    analysis->adaptive = contoursOf(adaptive);
    analysis->paper = contoursOf(paperMap(rgb));
    analysis->texts = textBlocks(grey);
    return analysis;
}

} // namespace

VisionImageRequestHandler::VisionImageRequestHandler(const QImage &image, QImageIOHandler::Transformations orientation)
    : m_image(oriented(image, orientation))
    , m_rectangleAnalysis(std::make_shared<Slot>())
{ }

std::optional<std::vector<VisionRectangleObservation>> VisionImageRequestHandler::performRectangles(
    const VisionRectangleRequest &request) const
{
    if (m_image.isNull() || m_image.width() < 1 || m_image.height() < 1)
        return std::nullopt;
    std::vector<VisionRectangleObservation> result;
    if (m_image.width() < 8 || m_image.height() < 8 || request.maximumObservations < 1)
        return result;
    try {
        const std::lock_guard lock(m_rectangleAnalysis->mutex);
        if (!m_rectangleAnalysis->analysis)
            m_rectangleAnalysis->analysis = analysed(m_image);
        Analysis &analysis = *m_rectangleAnalysis->analysis;
        // Looser edge thresholds for the more tolerant passes.
        const double looseness = 30.0 / std::max(request.quadratureTolerance, 1.0F);
        auto edges = std::find_if(analysis.edges.begin(), analysis.edges.end(),
            [looseness](const auto &entry) { return entry.first == looseness; });
        if (edges == analysis.edges.end()) {
            analysis.edges.emplace_back(looseness, edgeContours(analysis.blurred, analysis.otsu, looseness));
            edges = std::prev(analysis.edges.end());
        }
        std::vector<const Contours *> maps;
        for (const Contours &contours : edges->second)
            maps.push_back(&contours);
        maps.push_back(&analysis.adaptive);
        maps.push_back(&analysis.paper);
        const cv::Size size = analysis.size;
        const std::vector<Found> quads = contourQuads(maps, analysis.gradients, size, request);
        std::vector<Found> texts;
        for (const Found &text : analysis.texts) {
            const Found weighed {text.corners, text.strength * 0.5F};
            if (meetsRequest(text.corners, size, request) && text.strength >= request.minimumConfidence
                && !coversStronger(weighed, quads, std::hypot(size.width, size.height)))
                texts.push_back(weighed);
        }
        // Text blocks keep up to a third of the places.
        const size_t limit = static_cast<size_t>(request.maximumObservations);
        const size_t textPlaces = std::min(texts.size(), limit / 3);
        const size_t quadPlaces = std::min(quads.size(), limit - textPlaces);
        for (size_t i = 0; i < quadPlaces; ++i)
            result.push_back(observation(quads[i].corners, size, quads[i].strength));
        for (size_t i = 0; i < texts.size() && result.size() < limit; ++i)
            result.push_back(observation(texts[i].corners, size, texts[i].strength));
        return result;
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
}
