#include "platform/image/ImageRecipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

struct ImageRecipeNode
{
    enum class Op { source, constant, crop, clamp, scale, blur };

    Op op = Op::constant;
    int channels = 1;
    bool infinite = false;
    QRectF extent;
    std::vector<std::shared_ptr<const ImageRecipeNode>> inputs;
    // source: float pixels over the extent, top row first
    cv::Mat pixels;
    std::array<float, 4> constant {};
    QRectF cropRect;
    double sx = 1;
    double sy = 1;
    double sigma = 0;
};

namespace {

using Node = ImageRecipeNode;
using NodePointer = std::shared_ptr<const Node>;

int matType(int channels)
{
    return channels == 1 ? CV_32FC1 : CV_32FC4;
}

// The pixels whose centres lie inside `rect`.
QRect pixelsWithin(const QRectF &rect)
{
    if (rect.isEmpty())
        return {};
    const int left = int(std::ceil(rect.left() - 0.5));
    const int right = int(std::ceil(rect.right() - 0.5)); // exclusive
    const int bottom = int(std::ceil(rect.top() - 0.5)); // QRectF::top() is the lower edge here
    const int top = int(std::ceil(rect.bottom() - 0.5));
    if (right <= left || top <= bottom)
        return {};
    return QRect(left, bottom, right - left, top - bottom);
}

int blurMargin(double sigma)
{
    return std::max(1, int(std::ceil(3 * sigma)));
}

// The values of `want` taken from `mat`, which covers `matRect`; clear where `mat` has none.
cv::Mat region(const cv::Mat &mat, const QRect &matRect, const QRect &want, int channels)
{
    cv::Mat out(want.height(), want.width(), matType(channels), cv::Scalar::all(0));
    if (mat.empty() || matRect.isEmpty())
        return out;
    const QRect overlap = matRect.intersected(want);
    if (overlap.isEmpty())
        return out;
    const int sourceRow = (matRect.y() + matRect.height()) - (overlap.y() + overlap.height());
    const int targetRow = (want.y() + want.height()) - (overlap.y() + overlap.height());
    mat(cv::Rect(overlap.x() - matRect.x(), sourceRow, overlap.width(), overlap.height()))
        .copyTo(out(cv::Rect(overlap.x() - want.x(), targetRow, overlap.width(), overlap.height())));
    return out;
}

// Clears what lies outside `keep` in a matrix covering `rect`.
void clearOutside(cv::Mat &mat, const QRect &rect, const QRect &keep)
{
    const QRect inside = rect.intersected(keep);
    if (inside.isEmpty()) {
        mat.setTo(cv::Scalar::all(0));
        return;
    }
    if (inside == rect)
        return;
    const cv::Mat kept = region(mat, rect, inside, mat.channels());
    mat.setTo(cv::Scalar::all(0));
    const int row = (rect.y() + rect.height()) - (inside.y() + inside.height());
    kept.copyTo(mat(cv::Rect(inside.x() - rect.x(), row, inside.width(), inside.height())));
}

QRect grown(const QRect &rect, int margin)
{
    return rect.adjusted(-margin, -margin, margin, margin);
}

// The region of its input that `node` needs to produce `rect`.
QRect inputRegion(const Node &node, const QRect &rect)
{
    const Node &input = *node.inputs.front();
    switch (node.op) {
    case Node::Op::source:
    case Node::Op::constant:
        return {};
    case Node::Op::crop:
        return rect.intersected(pixelsWithin(node.cropRect));
    case Node::Op::clamp: {
        if (input.infinite)
            return rect;
        const QRect extent = pixelsWithin(input.extent);
        if (extent.isEmpty())
            return {};
        const auto clampX = [&extent](int x) { return std::clamp(x, extent.x(), extent.x() + extent.width() - 1); };
        const auto clampY
            = [&extent](int y) { return std::clamp(y, extent.y(), extent.y() + extent.height() - 1); };
        const int left = clampX(rect.x());
        const int right = clampX(rect.x() + rect.width() - 1);
        const int bottom = clampY(rect.y());
        const int top = clampY(rect.y() + rect.height() - 1);
        return QRect(left, bottom, right - left + 1, top - bottom + 1);
    }
    case Node::Op::scale: {
        const int left = int(std::floor(rect.x() / node.sx)) - 1;
        const int right = int(std::ceil((rect.x() + rect.width()) / node.sx)) + 1;
        const int bottom = int(std::floor(rect.y() / node.sy)) - 1;
        const int top = int(std::ceil((rect.y() + rect.height()) / node.sy)) + 1;
        const QRect needed(left, bottom, right - left, top - bottom);
        return input.infinite ? needed : needed.intersected(pixelsWithin(input.extent));
    }
    case Node::Op::blur:
        return grown(rect, blurMargin(node.sigma));
    }
    return {};
}

struct Evaluated
{
    QRect rect;
    cv::Mat mat;
};

cv::Mat evaluate(const Node &node, const QRect &rect, const Evaluated *input)
{
    const int channels = node.channels;
    switch (node.op) {
    case Node::Op::source:
        return region(node.pixels, pixelsWithin(node.extent), rect, channels);
    case Node::Op::constant:
        return cv::Mat(rect.height(), rect.width(), matType(channels),
            cv::Scalar(node.constant[0], node.constant[1], node.constant[2], node.constant[3]));
    case Node::Op::crop: {
        const QRect needed = inputRegion(node, rect);
        if (needed.isEmpty())
            return cv::Mat(rect.height(), rect.width(), matType(channels), cv::Scalar::all(0));
        return region(region(input->mat, input->rect, needed, channels), needed, rect, channels);
    }
    case Node::Op::clamp: {
        const Node &source = *node.inputs.front();
        if (source.infinite)
            return region(input->mat, input->rect, rect, channels);
        const QRect extent = pixelsWithin(source.extent);
        cv::Mat out(rect.height(), rect.width(), matType(channels), cv::Scalar::all(0));
        if (extent.isEmpty())
            return out;
        const QRect needed = inputRegion(node, rect);
        const cv::Mat in = region(input->mat, input->rect, needed, channels);
        std::vector<int> columns(size_t(rect.width()));
        for (int c = 0; c < rect.width(); ++c)
            columns[size_t(c)]
                = std::clamp(rect.x() + c, extent.x(), extent.x() + extent.width() - 1) - needed.x();
        const size_t pixelBytes = size_t(channels) * sizeof(float);
        for (int r = 0; r < rect.height(); ++r) {
            const int y = std::clamp(rect.y() + rect.height() - 1 - r, extent.y(), extent.y() + extent.height() - 1);
            const int sourceRow = needed.y() + needed.height() - 1 - y;
            const auto *from = in.ptr<std::uint8_t>(sourceRow);
            auto *to = out.ptr<std::uint8_t>(r);
            for (int c = 0; c < rect.width(); ++c)
                std::copy_n(from + size_t(columns[size_t(c)]) * pixelBytes, pixelBytes, to + size_t(c) * pixelBytes);
        }
        return out;
    }
    case Node::Op::scale: {
        cv::Mat out(rect.height(), rect.width(), matType(channels), cv::Scalar::all(0));
        const QRect needed = inputRegion(node, rect);
        if (needed.isEmpty())
            return out;
        const cv::Mat in = region(input->mat, input->rect, needed, channels);
        // Output column c, row r (top first) samples the input matrix at (col, row).
        cv::Matx23d map(1 / node.sx, 0, (rect.x() + 0.5) / node.sx - 0.5 - needed.x(), 0, 1 / node.sy,
            needed.y() + needed.height() - 0.5 - (rect.y() + rect.height() - 0.5) / node.sy);
        cv::warpAffine(in, out, map, out.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        if (!node.infinite)
            clearOutside(out, rect, pixelsWithin(node.extent));
        return out;
    }
    case Node::Op::blur: {
        const int margin = blurMargin(node.sigma);
        const QRect needed = grown(rect, margin);
        const cv::Mat in = region(input->mat, input->rect, needed, channels);
        cv::Mat blurred;
        cv::GaussianBlur(in, blurred, cv::Size(2 * margin + 1, 2 * margin + 1), node.sigma, node.sigma,
            cv::BORDER_REPLICATE);
        return region(blurred, needed, rect, channels);
    }
    }
    return {};
}

void postOrder(const NodePointer &node, std::unordered_set<const Node *> &seen, std::vector<const Node *> &order)
{
    if (!seen.insert(node.get()).second)
        return;
    for (const NodePointer &input : node->inputs)
        postOrder(input, seen, order);
    order.push_back(node.get());
}

std::shared_ptr<Node> derived(const NodePointer &input, Node::Op op)
{
    auto node = std::make_shared<Node>();
    node->op = op;
    node->channels = input->channels;
    node->infinite = input->infinite;
    node->extent = input->extent;
    node->inputs.push_back(input);
    return node;
}

float srgbToLinear(int value)
{
    const double v = value / 255.0;
    return float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

int linearToSrgb(float value)
{
    const double v = std::clamp(double(value), 0.0, 1.0);
    const double encoded = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(encoded * 255));
}

} // namespace

ImageRecipe::ImageRecipe()
    : ImageRecipe(std::make_shared<Node>())
{
}

ImageRecipe::ImageRecipe(std::shared_ptr<const ImageRecipeNode> node)
    : m_node(std::move(node))
{
}

ImageRecipe ImageRecipe::image(const QImage &image)
{
    auto node = std::make_shared<Node>();
    node->op = Node::Op::source;
    node->channels = 4;
    if (image.isNull())
        return ImageRecipe(node);
    static const std::array<float, 256> linear = [] {
        std::array<float, 256> table {};
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = srgbToLinear(i);
        return table;
    }();
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    node->pixels = cv::Mat(rgba.height(), rgba.width(), CV_32FC4);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *from = rgba.constScanLine(y);
        auto *to = node->pixels.ptr<float>(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const float alpha = from[4 * x + 3] / 255.0f;
            for (int c = 0; c < 3; ++c)
                to[4 * x + c] = linear[from[4 * x + c]] * alpha;
            to[4 * x + 3] = alpha;
        }
    }
    node->extent = QRectF(0, 0, rgba.width(), rgba.height());
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::mask(const QImage &image)
{
    auto node = std::make_shared<Node>();
    node->op = Node::Op::source;
    node->channels = 1;
    if (image.isNull())
        return ImageRecipe(node);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    node->pixels = cv::Mat(grey.height(), grey.width(), CV_32FC1);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *from = grey.constScanLine(y);
        auto *to = node->pixels.ptr<float>(y);
        for (int x = 0; x < grey.width(); ++x)
            to[x] = from[x] / 255.0f;
    }
    node->extent = QRectF(0, 0, grey.width(), grey.height());
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::constantColor(const RecipeColor &color)
{
    auto node = std::make_shared<Node>();
    node->channels = 4;
    node->infinite = true;
    const auto alpha = float(color.alpha);
    node->constant = { float(color.red) * alpha, float(color.green) * alpha, float(color.blue) * alpha, alpha };
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::constantMask(double value)
{
    auto node = std::make_shared<Node>();
    node->channels = 1;
    node->infinite = true;
    node->constant = { float(value), 0, 0, 0 };
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::cropped(const QRectF &rect) const
{
    auto node = derived(m_node, Node::Op::crop);
    node->cropRect = rect;
    node->extent = m_node->infinite ? rect : m_node->extent.intersected(rect);
    node->infinite = false;
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::clampedToExtent() const
{
    if (m_node->infinite)
        return *this;
    auto node = derived(m_node, Node::Op::clamp);
    node->infinite = true;
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::scaled(double sx, double sy) const
{
    if (!(sx > 0) || !(sy > 0) || (sx == 1 && sy == 1))
        return *this;
    auto node = derived(m_node, Node::Op::scale);
    node->sx = sx;
    node->sy = sy;
    const QRectF extent = m_node->extent;
    node->extent = QRectF(extent.x() * sx, extent.y() * sy, extent.width() * sx, extent.height() * sy);
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::gaussianBlurred(double sigma) const
{
    if (!(sigma > 0))
        return *this;
    auto node = derived(m_node, Node::Op::blur);
    node->sigma = sigma;
    const double margin = 3 * sigma;
    node->extent = m_node->extent.adjusted(-margin, -margin, margin, margin);
    return ImageRecipe(node);
}

QRectF ImageRecipe::extent() const
{
    return m_node->extent;
}

bool ImageRecipe::isInfinite() const
{
    return m_node->infinite;
}

int ImageRecipe::channels() const
{
    return m_node->channels;
}

ImageRecipe::Plane ImageRecipe::render(const QRect &rect) const
{
    Plane plane;
    plane.rect = rect;
    plane.channels = m_node->channels;
    if (rect.isEmpty())
        return plane;

    std::unordered_set<const Node *> seen;
    std::vector<const Node *> order;
    postOrder(m_node, seen, order);

    // Regions asked of each node, parents before their inputs, so each node is asked once.
    std::unordered_map<const Node *, QRect> regions;
    regions[m_node.get()] = rect;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Node *node = *it;
        const QRect asked = regions[node];
        if (asked.isEmpty() || node->inputs.empty())
            continue;
        const QRect needed = inputRegion(*node, asked);
        if (needed.isEmpty())
            continue;
        QRect &inputRegionSoFar = regions[node->inputs.front().get()];
        inputRegionSoFar = inputRegionSoFar.isEmpty() ? needed : inputRegionSoFar.united(needed);
    }

    std::unordered_map<const Node *, Evaluated> results;
    for (const Node *node : order) {
        const QRect asked = regions[node];
        if (asked.isEmpty())
            continue;
        const Evaluated *input = nullptr;
        Evaluated none;
        if (!node->inputs.empty()) {
            const auto found = results.find(node->inputs.front().get());
            input = found != results.end() ? &found->second : &none;
        }
        results[node] = Evaluated { asked, evaluate(*node, asked, input) };
    }

    const cv::Mat &out = results[m_node.get()].mat;
    plane.values.resize(size_t(rect.width()) * size_t(rect.height()) * size_t(plane.channels));
    const size_t rowFloats = size_t(rect.width()) * size_t(plane.channels);
    for (int r = 0; r < rect.height(); ++r)
        std::copy_n(out.ptr<float>(r), rowFloats, plane.values.begin() + long(size_t(r) * rowFloats));
    return plane;
}

QImage ImageRecipe::renderMask(const QRect &rect) const
{
    if (rect.isEmpty())
        return {};
    const Plane plane = render(rect);
    QImage out(rect.width(), rect.height(), QImage::Format_Grayscale8);
    for (int r = 0; r < rect.height(); ++r) {
        uchar *line = out.scanLine(r);
        for (int c = 0; c < rect.width(); ++c) {
            const size_t at = (size_t(r) * size_t(rect.width()) + size_t(c)) * size_t(plane.channels);
            float value = plane.values[at];
            if (plane.channels == 4)
                value = 0.2126f * plane.values[at] + 0.7152f * plane.values[at + 1] + 0.0722f * plane.values[at + 2];
            line[c] = uchar(std::lround(std::clamp(double(value), 0.0, 1.0) * 255));
        }
    }
    return out;
}

QImage ImageRecipe::renderImage(const QRect &rect) const
{
    if (rect.isEmpty())
        return {};
    const Plane plane = render(rect);
    QImage out(rect.width(), rect.height(), QImage::Format_RGBA8888);
    for (int r = 0; r < rect.height(); ++r) {
        uchar *line = out.scanLine(r);
        for (int c = 0; c < rect.width(); ++c) {
            const size_t at = (size_t(r) * size_t(rect.width()) + size_t(c)) * size_t(plane.channels);
            if (plane.channels == 1) {
                const auto grey = uchar(std::lround(std::clamp(double(plane.values[at]), 0.0, 1.0) * 255));
                line[4 * c] = line[4 * c + 1] = line[4 * c + 2] = grey;
                line[4 * c + 3] = 255;
                continue;
            }
            const float alpha = std::clamp(plane.values[at + 3], 0.0f, 1.0f);
            for (int k = 0; k < 3; ++k)
                line[4 * c + k] = uchar(alpha > 0 ? linearToSrgb(plane.values[at + size_t(k)] / alpha) : 0);
            line[4 * c + 3] = uchar(std::lround(alpha * 255));
        }
    }
    return out;
}
