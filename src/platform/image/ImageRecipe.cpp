/*
 * Builds image computations as a graph of immutable nodes and computes pixels when a render is
 * asked for. Each operation returns a recipe whose node points to the nodes it reads, so recipes
 * share common parts. render() passes the wanted rectangle down from the result to the sources,
 * then evaluates the nodes from the sources up. Rectangles use a y axis pointing up, while
 * matrices and planes hold the top row first, which is why row numbers are computed from the upper
 * edge. Between nodes, colour is premultiplied linear RGBA in floats and a mask is one float a
 * pixel.
 */
#include "platform/image/ImageRecipe.h"

#include "platform/image/MonotoneCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// One structure serves all operations: `op` decides which of the fields below count. Nodes are
// filled in while being built and then held through pointers to const, so several recipes and
// renders can share them.
struct ImageRecipeNode
{
    enum class Op { source, constant, crop, clamp, scale, blur, pointwise, kernel, warp, displace };
    // Rows of `count` pixels: each input as 4 floats a pixel without premultiplication (a mask as
    // opaque grey); writes 4 floats a pixel the same way.
    using RowFunction = std::function<void(int count, const std::vector<const float *> &inputs, float *out)>;

    // The defaults describe a one-channel zero constant with an empty extent, which is what a
    // default-made recipe holds. The constant builders rely on this value and do not set it.
    Op op = Op::constant;
    // 1 for a mask, 4 for colour.
    int channels = 1;
    // When set, `extent` does not limit the pixels; a clamp node is infinite and still carries its
    // input's extent.
    bool infinite = false;
    QRectF extent;
    std::vector<std::shared_ptr<const ImageRecipeNode>> inputs;
    // source: float pixels over the extent, top row first; or `bytes`, 8-bit sRGB RGBA (top row
    // first) converted only where asked
    cv::Mat pixels;
    QImage bytes;
    // Already premultiplied; a mask uses the first value alone.
    std::array<float, 4> constant {};
    QRectF cropRect;
    double sx = 1;
    double sy = 1;
    double sigma = 0;
    // displace: the factor applied to the field's red and green
    QPointF factor;
    // For pointwise nodes; unlike `kernel`, it sees colour without premultiplication.
    RowFunction row;
    ImageRecipe::KernelFunction kernel;
    ImageRecipe::WarpFunction warp;
    // For kernel, warp and displace: how many pixels beyond the output rectangle the input is
    // supplied.
    int margin = 0;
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
    // Pixel i has its centre at i + 0.5, so the first one inside is ceil(left - 0.5). An edge from
    // 0.5 to 2.5 gives 0 and 2, that is pixels 0 and 1: a centre on the left edge counts and one
    // on the right edge does not, so adjoining rectangles share no pixel.
    const int left = int(std::ceil(rect.left() - 0.5));
    const int right = int(std::ceil(rect.right() - 0.5)); // exclusive
    const int bottom = int(std::ceil(rect.top() - 0.5));  // QRectF::top() is the lower edge here
    const int top = int(std::ceil(rect.bottom() - 0.5));
    // A rectangle can be too thin to hold a centre: from 0.6 to 1.4 both edges round to 1.
    if (right <= left || top <= bottom)
        return {};
    return QRect(left, bottom, right - left, top - bottom);
}

// Three sigmas, rounded up and at least one pixel: sigma 1.5 gives 5, sigma 0.2 gives 1.
// inputRegion() and evaluate() must agree on this number, so both take it from here.
int blurMargin(double sigma)
{
    return std::max(1, int(std::ceil(3 * sigma)));
}

// The values of `want` taken from `mat`, which covers `matRect`; clear where `mat` has none.
// Results are only read once made, so a region that is the whole matrix shares its pixels.
cv::Mat region(const cv::Mat &mat, const QRect &matRect, const QRect &want, int channels)
{
    // Copying a cv::Mat copies its header, so the result refers to the same pixels and must not be
    // written to.
    if (!mat.empty() && matRect == want && mat.type() == matType(channels))
        return mat;
    const QRect overlap = mat.empty() ? QRect() : matRect.intersected(want);
    if (overlap == want && mat.type() == matType(channels)) {
        // Counts rows down from the upper edge. With `matRect` at y 0 and height 10, and `want` at
        // y 2 and height 3, the first row is 10 - 5 = 5, which holds y 4.
        const int sourceRow = (matRect.y() + matRect.height()) - (want.y() + want.height());
        return mat(cv::Rect(want.x() - matRect.x(), sourceRow, want.width(), want.height())).clone();
    }
    // Reached when the input covers `want` in part or not at all; zero means transparent for
    // colour and 0 for a mask.
    cv::Mat out(want.height(), want.width(), matType(channels), cv::Scalar::all(0));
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
    // `inside` differs from `rect` here, so region() returns a copy and not the shared matrix; the
    // clearing that follows would otherwise wipe the kept pixels too.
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
QRect inputRegion(const Node &node, const QRect &rect, size_t index = 0)
{
    // The node must have an input at `index`; render() skips nodes without inputs before it asks.
    const Node &input = *node.inputs[index];
    switch (node.op) {
    case Node::Op::pointwise:
        return rect;
    case Node::Op::kernel:
    case Node::Op::warp:
        return grown(rect, node.margin);
    case Node::Op::displace:
        // Input 0 is the picture, read up to `margin` pixels away; input 1 is the field, read at
        // the output pixel itself.
        return index == 0 ? grown(rect, node.margin) : rect;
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
        const auto clampY = [&extent](int y) { return std::clamp(y, extent.y(), extent.y() + extent.height() - 1); };
        // Clamping the first and last pixel gives the part that is really read. With an extent of
        // x 0 to 9, a rectangle from -5 to 14 needs 0 to 9, and one from -8 to -6 needs column 0
        // alone, so the width is at least 1.
        const int left = clampX(rect.x());
        const int right = clampX(rect.x() + rect.width() - 1);
        const int bottom = clampY(rect.y());
        const int top = clampY(rect.y() + rect.height() - 1);
        return QRect(left, bottom, right - left + 1, top - bottom + 1);
    }
    case Node::Op::scale: {
        // Maps the edges back into the input and adds a pixel on each side for the neighbours that
        // linear sampling reads. At scale 0.5, x 10 with width 4 asks for 19 up to, not including,
        // 29.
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

// A node's computed pixels and the rectangle they cover. An empty matrix stands for an input that
// was not computed, which region() reads as zeros.
struct Evaluated
{
    QRect rect;
    cv::Mat mat;
};

// The 4-float unpremultiplied pixels of `rect` from an evaluated input.
cv::Mat expanded(const Evaluated *input, int inputChannels, const QRect &rect)
{
    const cv::Mat values = region(input->mat, input->rect, rect, inputChannels);
    cv::Mat out(rect.height(), rect.width(), CV_32FC4);
    for (int r = 0; r < rect.height(); ++r) {
        const auto *from = values.ptr<float>(r);
        auto *to = out.ptr<float>(r);
        for (int c = 0; c < rect.width(); ++c) {
            if (inputChannels == 1) {
                // A mask becomes opaque grey, so row functions can treat both kinds of input
                // alike.
                to[4 * c] = to[4 * c + 1] = to[4 * c + 2] = from[c];
                to[4 * c + 3] = 1;
                continue;
            }
            const float alpha = from[4 * c + 3];
            // Undoes premultiplication: 0.25 at alpha 0.5 becomes 0.5. A clear pixel has no colour
            // to recover and stays 0, which also avoids dividing by zero.
            const float scale = alpha > 0 ? 1 / alpha : 0;
            for (int k = 0; k < 3; ++k)
                to[4 * c + k] = from[4 * c + k] * scale;
            to[4 * c + 3] = alpha;
        }
    }
    return out;
}

ImageRecipe::Plane planeOf(const cv::Mat &mat, const QRect &rect, int channels)
{
    ImageRecipe::Plane plane;
    plane.rect = rect;
    plane.channels = channels;
    plane.values.resize(size_t(rect.width()) * size_t(rect.height()) * size_t(channels));
    // Copied row by row because a matrix may have gaps between its rows, while a plane is packed.
    const size_t rowFloats = size_t(rect.width()) * size_t(channels);
    for (int r = 0; r < rect.height(); ++r)
        std::copy_n(mat.ptr<float>(r), rowFloats, plane.values.begin() + long(size_t(r) * rowFloats));
    return plane;
}

const std::array<float, 256> &linearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values {};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            // The sRGB decoding curve: codes up to 10 (10 / 255 = 0.039) fall on the straight
            // part, higher ones on the power part.
            values[size_t(i)] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

// Premultiplied linear floats of `rect` of an 8-bit sRGB RGBA image placed at the origin (its
// first row on top); clear outside it.
cv::Mat linearPixels(const QImage &image, const QRect &rect)
{
    cv::Mat out(rect.height(), rect.width(), CV_32FC4, cv::Scalar::all(0));
    const QRect overlap = rect.intersected(QRect(0, 0, image.width(), image.height()));
    if (overlap.isEmpty())
        return out;
    const std::array<float, 256> &linear = linearTable();
    for (int y = overlap.y(); y < overlap.y() + overlap.height(); ++y) {
        const uchar *from = image.constScanLine(image.height() - 1 - y) + 4 * overlap.x();
        auto *to = out.ptr<float>(rect.y() + rect.height() - 1 - y) + 4 * (overlap.x() - rect.x());
        for (int x = 0; x < overlap.width(); ++x) {
            // Alpha is linear already and skips the table; the colour is decoded first and
            // multiplied afterwards, since premultiplying the sRGB codes would give other values.
            const float alpha = from[4 * x + 3] / 255.0f;
            for (int c = 0; c < 3; ++c)
                to[4 * x + c] = linear[from[4 * x + c]] * alpha;
            to[4 * x + 3] = alpha;
        }
    }
    return out;
}

// Computes one node for exactly `rect`. `inputs` runs parallel to node.inputs, and each matrix may
// cover more than this node needs when other nodes share it, so the cases cut out their part with
// region().
cv::Mat evaluate(const Node &node, const QRect &rect, const std::vector<const Evaluated *> &inputs)
{
    const int channels = node.channels;
    // Null for sources and constants, whose cases do not touch it.
    const Evaluated *input = inputs.empty() ? nullptr : inputs.front();
    switch (node.op) {
    case Node::Op::pointwise: {
        std::vector<cv::Mat> rows;
        // All inputs are brought to the output rectangle, so one column index fits every one of
        // them.
        for (size_t i = 0; i < inputs.size(); ++i)
            rows.push_back(expanded(inputs[i], node.inputs[i]->channels, rect));
        cv::Mat out(rect.height(), rect.width(), matType(channels));
        // One scratch row of 4 floats a pixel, reused for each line; even a mask result is written
        // in this form first.
        std::vector<float> line(size_t(rect.width()) * 4);
        std::vector<const float *> pointers(rows.size());
        for (int r = 0; r < rect.height(); ++r) {
            for (size_t i = 0; i < rows.size(); ++i)
                pointers[i] = rows[i].ptr<float>(r);
            node.row(rect.width(), pointers, line.data());
            auto *to = out.ptr<float>(r);
            for (int c = 0; c < rect.width(); ++c) {
                if (channels == 1) {
                    // A mask keeps the first value and ignores the alpha the function wrote.
                    to[c] = line[size_t(4 * c)];
                    continue;
                }
                // Premultiplies again, the form in which results pass between nodes.
                const float alpha = line[size_t(4 * c + 3)];
                for (int k = 0; k < 3; ++k)
                    to[4 * c + k] = line[size_t(4 * c + k)] * alpha;
                to[4 * c + 3] = alpha;
            }
        }
        // The function also ran on pixels outside the extent, where it may turn clear input into
        // colour, as a matrix with an alpha bias does.
        if (!node.infinite)
            clearOutside(out, rect, pixelsWithin(node.extent));
        return out;
    }
    case Node::Op::kernel: {
        // Every input is given over the same grown rectangle, whatever its own extent, so one
        // offset serves all planes; pixels an input does not have are zero. Colour stays
        // premultiplied here.
        const QRect needed = grown(rect, node.margin);
        std::vector<ImageRecipe::Plane> planes;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const int inputChannels = node.inputs[i]->channels;
            planes.push_back(
                planeOf(region(inputs[i]->mat, inputs[i]->rect, needed, inputChannels), needed, inputChannels));
        }
        const ImageRecipe::Plane result = node.kernel(planes, rect);
        cv::Mat out(rect.height(), rect.width(), matType(channels), cv::Scalar::all(0));
        // A result with the wrong number of channels or values is dropped and the output stays
        // clear, so the copy cannot run past the matrix.
        if (result.channels == channels && result.values.size() == size_t(out.total()) * size_t(channels))
            std::copy(result.values.begin(), result.values.end(), out.ptr<float>(0));
        if (!node.infinite)
            clearOutside(out, rect, pixelsWithin(node.extent));
        return out;
    }
    case Node::Op::warp: {
        const QRect needed = grown(rect, node.margin);
        const cv::Mat in = region(input->mat, input->rect, needed, channels);
        cv::Mat mapX(rect.height(), rect.width(), CV_32FC1);
        cv::Mat mapY(rect.height(), rect.width(), CV_32FC1);
        // The y of the centres in the top input row. With `needed` at y 0 and height 10 it is 9.5,
        // so a source point at y 9.5 falls on row 0.
        const double top = needed.y() + needed.height() - 0.5;
        for (int r = 0; r < rect.height(); ++r) {
            const double y = rect.y() + rect.height() - 0.5 - r;
            for (int c = 0; c < rect.width(); ++c) {
                // Maps backwards: the function receives the centre of an output pixel and returns
                // the point in the input to sample, so the output has no holes.
                const QPointF source = node.warp(QPointF(rect.x() + c + 0.5, y));
                mapX.at<float>(r, c) = float(source.x() - 0.5 - needed.x());
                mapY.at<float>(r, c) = float(top - source.y());
            }
        }
        cv::Mat out;
        // Points outside the grown region repeat its edge pixels, so the margin has to cover the
        // farthest shift the function makes.
        cv::remap(in, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        if (!node.infinite)
            clearOutside(out, rect, pixelsWithin(node.extent));
        return out;
    }
    case Node::Op::displace: {
        const QRect needed = grown(rect, node.margin);
        const cv::Mat in = region(input->mat, input->rect, needed, channels);
        const int fieldChannels = node.inputs[1]->channels;
        // The field's values are used as stored, so a translucent field shifts less than its
        // colour suggests.
        const cv::Mat field = region(inputs[1]->mat, inputs[1]->rect, rect, fieldChannels);
        cv::Mat mapX(rect.height(), rect.width(), CV_32FC1);
        cv::Mat mapY(rect.height(), rect.width(), CV_32FC1);
        const double top = needed.y() + needed.height() - 0.5;
        const auto fx = float(node.factor.x()), fy = float(node.factor.y());
        for (int r = 0; r < rect.height(); ++r) {
            const float y = float(rect.y() + rect.height() - 0.5 - r);
            const auto *shift = field.ptr<float>(r);
            auto *toX = mapX.ptr<float>(r);
            auto *toY = mapY.ptr<float>(r);
            for (int c = 0; c < rect.width(); ++c) {
                // Red, or a mask's single value, shifts along x, and green along y; a mask field
                // leaves y alone.
                const float dx = fieldChannels == 1 ? shift[c] : shift[fieldChannels * c];
                const float dy = fieldChannels == 1 ? 0 : shift[fieldChannels * c + 1];
                // Samples at the pixel minus the shift, so positive values move the picture right
                // and up: factor 10 and red 0.5 read 5 pixels to the left. The halves of the pixel
                // centres cancel out in x.
                toX[c] = float(rect.x() + c) - fx * dx - float(needed.x());
                toY[c] = float(top) - (y - fy * dy);
            }
        }
        cv::Mat out;
        cv::remap(in, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        if (!node.infinite)
            clearOutside(out, rect, pixelsWithin(node.extent));
        return out;
    }
    case Node::Op::source:
        // Converts just the asked rectangle, so a small render of a large picture stays cheap.
        if (!node.bytes.isNull())
            return linearPixels(node.bytes, rect);
        return region(node.pixels, pixelsWithin(node.extent), rect, channels);
    case Node::Op::constant:
        // A one-channel matrix takes the first of the four values.
        return cv::Mat(rect.height(), rect.width(), matType(channels),
            cv::Scalar(node.constant[0], node.constant[1], node.constant[2], node.constant[3]));
    case Node::Op::crop: {
        const QRect needed = inputRegion(node, rect);
        if (needed.isEmpty())
            return cv::Mat(rect.height(), rect.width(), matType(channels), cv::Scalar::all(0));
        // The inner call cuts the input to the crop, since its matrix may reach beyond it for
        // another consumer; the outer one surrounds that with zeros up to `rect`.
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
        // The input column for each output column, worked out once for all rows. With an extent
        // starting at 0 and `rect` at -2 it begins 0, 0, 0, 1.
        for (int c = 0; c < rect.width(); ++c)
            columns[size_t(c)] = std::clamp(rect.x() + c, extent.x(), extent.x() + extent.width() - 1) - needed.x();
        const size_t pixelBytes = size_t(channels) * sizeof(float);
        for (int r = 0; r < rect.height(); ++r) {
            const int y = std::clamp(rect.y() + rect.height() - 1 - r, extent.y(), extent.y() + extent.height() - 1);
            // y is held within the extent and then turned into a row counted from the top of
            // `needed`.
            const int sourceRow = needed.y() + needed.height() - 1 - y;
            const auto *from = in.ptr<std::uint8_t>(sourceRow);
            auto *to = out.ptr<std::uint8_t>(r);
            // Copies whole pixels as bytes, so one loop serves masks and colour.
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
        // The flag says that `map` already leads from output to input; without it OpenCV would
        // invert the matrix. At scale 0.5 with rect.x 10 and needed.x 19, column 0 samples 10.5 /
        // 0.5 - 0.5 - 19 = 1.5, halfway between input pixels 20 and 21.
        cv::warpAffine(in, out, map, out.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        if (!node.infinite)
            clearOutside(out, rect, pixelsWithin(node.extent));
        return out;
    }
    case Node::Op::blur: {
        const int margin = blurMargin(node.sigma);
        // Blurs a larger area and keeps the middle, so the border rule of the filter affects the
        // margin and not the result. Beyond a finite input lie zeros, which makes its edges fade
        // out.
        const QRect needed = grown(rect, margin);
        const cv::Mat in = region(input->mat, input->rect, needed, channels);
        cv::Mat blurred;
        cv::GaussianBlur(
            in, blurred, cv::Size(2 * margin + 1, 2 * margin + 1), node.sigma, node.sigma, cv::BORDER_REPLICATE);
        return region(blurred, needed, rect, channels);
    }
    }
    return {};
}

// Lists inputs before the nodes that read them, a shared node once. The raw pointers stay valid
// because the recipe's root node keeps the graph alive.
void postOrder(const NodePointer &node, std::unordered_set<const Node *> &seen, std::vector<const Node *> &order)
{
    if (!seen.insert(node.get()).second)
        return;
    for (const NodePointer &input : node->inputs)
        postOrder(input, seen, order);
    order.push_back(node.get());
}

// Starts a node from the facts of its input; the caller adjusts what the operation changes before
// wrapping it in a recipe.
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

// The 8-bit sRGB code of a linear value: the number of code boundaries (k + 0.5) / 255 below it.
int linearToSrgb(float value)
{
    static const std::array<float, 255> boundaries = [] {
        std::array<float, 255> values {};
        for (int k = 0; k < 255; ++k) {
            const double encoded = (k + 0.5) / 255.0;
            values[size_t(k)] = float(encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    // Written as a negation so that NaN gives 0 as well.
    if (!(value > 0))
        return 0;
    // Boundaries ascend, so a binary search does the counting. For 0.5 it passes 188 of them,
    // giving code 188; anything from 1 upwards passes all 255 and gives 255, so no clamping is
    // needed.
    return int(std::upper_bound(boundaries.begin(), boundaries.end(), value) - boundaries.begin());
}

} // namespace

ImageRecipe::ImageRecipe()
    : ImageRecipe(std::make_shared<Node>())
{ }

ImageRecipe::ImageRecipe(std::shared_ptr<const ImageRecipeNode> node)
    : m_node(std::move(node))
{ }

// The lower left corner lies at the origin. The pixels are kept as 8-bit codes and turned into
// linear floats during evaluation. A null image gives a colour recipe with an empty extent, which
// renders clear.
ImageRecipe ImageRecipe::image(const QImage &image)
{
    auto node = std::make_shared<Node>();
    node->op = Node::Op::source;
    node->channels = 4;
    if (image.isNull())
        return ImageRecipe(node);
    node->bytes = image.convertToFormat(QImage::Format_RGBA8888);
    node->extent = QRectF(0, 0, image.width(), image.height());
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
        // Grey levels are taken as plain coverage, code / 255, without the sRGB curve that image()
        // applies.
        for (int x = 0; x < grey.width(); ++x)
            to[x] = from[x] / 255.0f;
    }
    node->extent = QRectF(0, 0, grey.width(), grey.height());
    return ImageRecipe(node);
}

// Values are taken as they are, premultiplied for colour, with the top row first. A channel count
// other than 1 is read as 4. An empty rectangle or too few values gives an empty recipe; surplus
// values are ignored.
ImageRecipe ImageRecipe::fromPlane(Plane plane)
{
    auto node = std::make_shared<Node>();
    node->op = Node::Op::source;
    node->channels = plane.channels == 1 ? 1 : 4;
    if (plane.rect.isEmpty()
        || plane.values.size() < size_t(plane.rect.width()) * size_t(plane.rect.height()) * size_t(node->channels))
        return ImageRecipe(node);
    node->pixels = cv::Mat(plane.rect.height(), plane.rect.width(), matType(node->channels));
    std::copy_n(plane.values.begin(), node->pixels.total() * size_t(node->channels), node->pixels.ptr<float>(0));
    node->extent = QRectF(plane.rect);
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::constantColor(const RecipeColor &color)
{
    auto node = std::make_shared<Node>();
    node->channels = 4;
    node->infinite = true;
    const auto alpha = float(color.alpha);
    // Multiplied by alpha here because evaluate() hands the constant out unchanged.
    node->constant = {float(color.red) * alpha, float(color.green) * alpha, float(color.blue) * alpha, alpha};
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::constantMask(double value)
{
    auto node = std::make_shared<Node>();
    node->channels = 1;
    node->infinite = true;
    node->constant = {float(value), 0, 0, 0};
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::cropped(const QRectF &rect) const
{
    auto node = derived(m_node, Node::Op::crop);
    node->cropRect = rect;
    // An infinite input has no extent worth intersecting, so the crop rectangle alone bounds the
    // result.
    node->extent = m_node->infinite ? rect : m_node->extent.intersected(rect);
    node->infinite = false;
    return ImageRecipe(node);
}

// Repeats the edge pixels outwards without end. Useful before a blur, whose input would otherwise
// fade to clear at the edges.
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
    // Zero, negative and NaN factors return the recipe unchanged; evaluation divides by them.
    if (!(sx > 0) || !(sy > 0) || (sx == 1 && sy == 1))
        return *this;
    auto node = derived(m_node, Node::Op::scale);
    node->sx = sx;
    node->sy = sy;
    const QRectF extent = m_node->extent;
    // Scales about the origin, so the position changes too: x 10 with width 20 at 0.5 becomes x 5
    // with width 10.
    node->extent = QRectF(extent.x() * sx, extent.y() * sy, extent.width() * sx, extent.height() * sy);
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::gaussianBlurred(double sigma) const
{
    // Also catches NaN; a blur of no width adds no node.
    if (!(sigma > 0))
        return *this;
    auto node = derived(m_node, Node::Op::blur);
    node->sigma = sigma;
    const double margin = 3 * sigma;
    // Grows by the distance the filter reaches, so the soft edge outside the original extent is
    // not cut off.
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

// Works in three passes: order the nodes, find the rectangle asked of each, then compute them. The
// result covers exactly `rect`, with zeros where the recipe has no pixels; an empty rectangle
// gives a plane without values.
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
    // The reversed order puts each node after all its consumers, so its rectangle is final by the
    // time it is passed on to its own inputs.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Node *node = *it;
        const QRect asked = regions[node];
        if (asked.isEmpty() || node->inputs.empty())
            continue;
        for (size_t i = 0; i < node->inputs.size(); ++i) {
            const QRect needed = inputRegion(*node, asked, i);
            if (needed.isEmpty())
                continue;
            QRect &inputRegionSoFar = regions[node->inputs[i].get()];
            // Several consumers are served by one bounding rectangle, which trades some extra
            // pixels for a single evaluation.
            inputRegionSoFar = inputRegionSoFar.isEmpty() ? needed : inputRegionSoFar.united(needed);
        }
    }

    // An intermediate is dropped as soon as its last consumer has been computed.
    std::unordered_map<const Node *, int> consumers;
    // Counts uses rather than nodes: an input read twice by the same node counts twice, matching
    // the countdown below.
    for (const Node *node : order)
        for (const NodePointer &input : node->inputs)
            ++consumers[input.get()];
    std::unordered_map<const Node *, Evaluated> results;
    for (const Node *node : order) {
        const QRect asked = regions[node];
        if (!asked.isEmpty()) {
            Evaluated none;
            std::vector<const Evaluated *> inputs;
            for (const NodePointer &input : node->inputs) {
                const auto found = results.find(input.get());
                inputs.push_back(found != results.end() ? &found->second : &none);
            }
            cv::Mat mat = evaluate(*node, asked, inputs);
            results[node] = Evaluated {asked, std::move(mat)};
        }
        // Runs for skipped nodes as well, since they were counted as consumers too.
        for (const NodePointer &input : node->inputs)
            if (--consumers[input.get()] == 0)
                results.erase(input.get());
    }

    // The root is nobody's input, so its result has not been erased.
    return planeOf(results[m_node.get()].mat, rect, plane.channels);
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
            // Colour becomes the luminance of its premultiplied values, so transparent parts come
            // out darker; the weights are those of Rec. 709 for linear light.
            if (plane.channels == 4)
                value = 0.2126f * plane.values[at] + 0.7152f * plane.values[at + 1] + 0.0722f * plane.values[at + 2];
            // Writes the linear value without the sRGB curve, the counterpart of mask(): 0.5
            // becomes 127.5, rounded to 128.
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
                // A mask is shown as opaque grey with its values unencoded, as in renderMask().
                const auto grey = uchar(std::lround(std::clamp(double(plane.values[at]), 0.0, 1.0) * 255));
                line[4 * c] = line[4 * c + 1] = line[4 * c + 2] = grey;
                line[4 * c + 3] = 255;
                continue;
            }
            const float alpha = std::clamp(plane.values[at + 3], 0.0f, 1.0f);
            // Removes the premultiplication before encoding: 0.25 at alpha 0.5 is linear 0.5,
            // which becomes code 188. Clear pixels are written as black, avoiding a division by
            // zero.
            for (int k = 0; k < 3; ++k)
                line[4 * c + k] = uchar(alpha > 0 ? linearToSrgb(plane.values[at + size_t(k)] / alpha) : 0);
            line[4 * c + 3] = uchar(std::lround(alpha * 255));
        }
    }
    return out;
}

namespace {

// Expects linear values; the weights add up to 1, so a grey keeps its value.
float luma(const float *pixel)
{
    return 0.2126f * pixel[0] + 0.7152f * pixel[1] + 0.0722f * pixel[2];
}

float encodeSrgb(float v)
{
    // Values outside 0 to 1 are cut off here, which colorCube() relies on for its table indexes.
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

float decodeSrgb(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float softLightChannel(float backdrop, float source)
{
    // A source of 0.5 leaves the backdrop as it is and 0 squares it: 0.5 becomes 0.25.
    if (source <= 0.5f)
        return backdrop - (1 - 2 * source) * backdrop * (1 - backdrop);
    // The two branches meet at 0.25, where both give 0.5, so there is no step in the tones.
    const float d = backdrop <= 0.25f ? ((16 * backdrop - 12) * backdrop + 4) * backdrop : std::sqrt(backdrop);
    return backdrop + (2 * source - 1) * (d - backdrop);
}

} // namespace

namespace {

// The result has as many channels as the richest input. Its extent unites those of the finite
// inputs, and it is infinite when all inputs are: a picture combined with a constant keeps the
// picture's extent.
std::shared_ptr<Node> pointwiseNode(const std::vector<NodePointer> &inputs, Node::RowFunction row)
{
    auto node = std::make_shared<Node>();
    node->op = Node::Op::pointwise;
    node->channels = 1;
    node->infinite = true;
    for (const NodePointer &input : inputs) {
        node->channels = std::max(node->channels, input->channels);
        if (!input->infinite) {
            // The first finite input sets the extent, later ones widen it; `infinite` doubles as
            // the sign that none has been met yet.
            node->extent = node->infinite ? input->extent : node->extent.united(input->extent);
            node->infinite = false;
        }
    }
    node->inputs = inputs;
    node->row = std::move(row);
    return node;
}

// A filter of one input applying `pixel` to each 4-float pixel.
template <typename Pixel> Node::RowFunction perPixel(Pixel pixel)
{
    // Captures the filter by value, because the function runs at render time, long after the
    // building call has returned.
    return [pixel](int count, const std::vector<const float *> &in, float *out) {
        for (int c = 0; c < count; ++c)
            pixel(in[0] + 4 * c, out + 4 * c);
    };
}

} // namespace

ImageRecipe ImageRecipe::colorMatrix(const std::array<Vector4, 4> &rows, const Vector4 &bias) const
{
    return ImageRecipe(pointwiseNode({m_node}, perPixel([rows, bias](const float *in, float *out) {
        // Each output channel is one row times (red, green, blue, alpha) plus its bias, on colour
        // without premultiplication.
        for (size_t k = 0; k < 4; ++k)
            out[k] = rows[k][0] * in[0] + rows[k][1] * in[1] + rows[k][2] * in[2] + rows[k][3] * in[3] + bias[k];
        // Alpha must stay in 0 to 1 because the colour is multiplied by it afterwards; the colour
        // itself may leave that range.
        out[3] = std::clamp(out[3], 0.0f, 1.0f);
    })));
}

ImageRecipe ImageRecipe::colorClamp(float low, float high) const
{
    return ImageRecipe(pointwiseNode({m_node}, perPixel([low, high](const float *in, float *out) {
        // `low` must not exceed `high`, as std::clamp requires.
        for (int k = 0; k < 3; ++k)
            out[k] = std::clamp(in[k], low, high);
        out[3] = in[3];
    })));
}

ImageRecipe ImageRecipe::toneCurve(const std::array<QPointF, 5> &points) const
{
    // Built once here and copied into the filter, so rendering just looks values up.
    const MonotoneCurve curve(points);
    return ImageRecipe(pointwiseNode({m_node}, perPixel([curve](const float *in, float *out) {
        // Input beyond 0 to 1 is cut off first, so values above white are lost at this step.
        for (int k = 0; k < 3; ++k)
            out[k] = float(curve(std::clamp(double(in[k]), 0.0, 1.0)));
        out[3] = in[3];
    })));
}

ImageRecipe ImageRecipe::colorControls(float saturation, float brightness, float contrast) const
{
    return ImageRecipe(
        pointwiseNode({m_node}, perPixel([saturation, brightness, contrast](const float *in, float *out) {
            const float y = luma(in);
            // Saturation spreads the channels around the luminance, brightness is added, and
            // contrast then stretches around 0.5. A grey of 0.6 with brightness 0.1 and contrast 2
            // gives (0.7 - 0.5) * 2 + 0.5 = 0.9. The result is not clamped.
            for (int k = 0; k < 3; ++k)
                out[k] = ((y + saturation * (in[k] - y)) + brightness - 0.5f) * contrast + 0.5f;
            out[3] = in[3];
        })));
}

ImageRecipe ImageRecipe::highlightShadow(float highlight, float shadow) const
{
    return ImageRecipe(pointwiseNode({m_node}, perPixel([highlight, shadow](const float *in, float *out) {
        const float y = std::clamp(luma(in), 0.0f, 1.0f);
        // Highlight 1 and shadow 0 change nothing. Both terms vanish at 0 and 1, so black and
        // white stay put; the shadow term weighs most in the darks, the highlight term in the
        // lights. With shadow 1, a luminance of 0.25 rises to about 0.46.
        const float lifted = y + 1.5f * shadow * y * (1 - y) * (1 - y) - 1.5f * (1 - highlight) * y * y * (1 - y);
        // Scaling all three channels by one ratio keeps their proportions and so the hue; near
        // black the division would blow up, so the change is added instead.
        const float ratio = y > 1e-6f ? lifted / y : 1;
        for (int k = 0; k < 3; ++k)
            out[k] = y > 1e-6f ? in[k] * ratio : in[k] + lifted;
        out[3] = in[3];
    })));
}

// An unsharp mask on luminance: the difference between the luminance and its blurred copy is added
// equally to red, green and blue. A radius that is not positive makes both the same and leaves the
// picture unchanged.
ImageRecipe ImageRecipe::sharpenLuminance(float sharpness, float radius) const
{
    auto lumaNode = pointwiseNode({m_node}, perPixel([](const float *in, float *out) {
        out[0] = luma(in);
        out[3] = 1;
    }));
    // pointwiseNode() took the channel count of the picture; a single channel makes evaluation
    // store the luminance alone, and the blur handles a quarter of the data.
    lumaNode->channels = 1;
    const ImageRecipe lumaMask(lumaNode);
    auto node
        = std::make_shared<Node>(*pointwiseNode({m_node, lumaMask.m_node, lumaMask.gaussianBlurred(radius).m_node},
            [sharpness](int count, const std::vector<const float *> &in, float *out) {
                for (int c = 0; c < count; ++c) {
                    // Masks arrive expanded to 4 floats a pixel, hence the factor in their index.
                    const float detail = sharpness * (in[1][4 * c] - in[2][4 * c]);
                    for (int k = 0; k < 3; ++k)
                        out[4 * c + k] = in[0][4 * c + k] + detail;
                    out[4 * c + 3] = in[0][4 * c + 3];
                }
            }));
    // The blurred input has a wider extent, which pointwiseNode() united with the picture's;
    // sharpening must not enlarge the picture.
    node->extent = m_node->extent;
    node->infinite = m_node->infinite;
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::colorCube(int dimension, std::shared_ptr<const std::vector<float>> table) const
{
    // The table needs 4 floats for each of dimension³ entries, 32 for a dimension of 2. A smaller
    // one would be read past its end, so the recipe is returned unchanged.
    if (dimension < 2 || !table || table->size() < size_t(dimension) * size_t(dimension) * size_t(dimension) * 4)
        return *this;
    return ImageRecipe(pointwiseNode({m_node}, perPixel([dimension, table](const float *in, float *out) {
        const auto n = size_t(dimension);
        std::array<float, 3> position {};
        std::array<size_t, 3> low {};
        std::array<float, 3> fraction {};
        for (size_t k = 0; k < 3; ++k) {
            // The cube is addressed by sRGB-encoded colour, so the linear value is encoded first;
            // the result lies between 0 and dimension - 1.
            position[k] = encodeSrgb(in[k]) * float(dimension - 1);
            // Held at n - 2 so that the upper neighbour exists: with n 3, full white has position
            // 2, lower index 1 and fraction 1.
            low[k] = std::min(size_t(position[k]), n - 2);
            fraction[k] = position[k] - float(low[k]);
        }
        std::array<float, 3> mixed {};
        // Blends the eight surrounding entries. Bit k of `corner` picks the lower or upper
        // neighbour along channel k, and the eight weights add up to 1.
        for (int corner = 0; corner < 8; ++corner) {
            float weight = 1;
            size_t index = 0;
            size_t stride = 1;
            for (size_t k = 0; k < 3; ++k) {
                const bool up = (corner >> k) & 1;
                weight *= up ? fraction[k] : 1 - fraction[k];
                // Red varies fastest, then green, then blue: with n 3, the lower indexes (1, 0, 1)
                // lead to entry 1 + 0 + 9 = 10, at float 40.
                index += (low[k] + (up ? 1 : 0)) * stride;
                stride *= n;
            }
            // The fourth float of an entry is skipped; alpha comes from the input pixel.
            for (size_t k = 0; k < 3; ++k)
                mixed[k] += weight * (*table)[4 * index + k];
        }
        for (size_t k = 0; k < 3; ++k)
            out[k] = decodeSrgb(mixed[k]);
        out[3] = in[3];
    })));
}

// Makes a mask of the red channel, taken without premultiplication; setting one channel afterwards
// is what turns the result into a mask.
ImageRecipe ImageRecipe::firstChannel() const
{
    auto node = pointwiseNode({m_node}, perPixel([](const float *in, float *out) {
        out[0] = in[0];
        out[3] = 1;
    }));
    node->channels = 1;
    return ImageRecipe(node);
}

// Where the mask is 1 the foreground shows, where it is 0 the background; a colour mask counts by
// its red.
ImageRecipe ImageRecipe::blendWithMask(
    const ImageRecipe &foreground, const ImageRecipe &background, const ImageRecipe &mask)
{
    auto node = pointwiseNode({foreground.m_node, background.m_node, mask.m_node},
        [](int count, const std::vector<const float *> &in, float *out) {
            for (int c = 0; c < count; ++c) {
                const float m = in[2][4 * c];
                const float *f = in[0] + 4 * c;
                const float *b = in[1] + 4 * c;
                const float alpha = f[3] * m + b[3] * (1 - m);
                // Weights each colour by its own alpha and divides by the joint alpha, so the
                // hidden colour of a clear pixel does not bleed in. Opaque 1 over opaque 0 at mask
                // 0.25 gives 0.25.
                for (int k = 0; k < 3; ++k)
                    out[4 * c + k] = alpha > 0 ? (f[k] * f[3] * m + b[k] * b[3] * (1 - m)) / alpha : 0;
                out[4 * c + 3] = alpha;
            }
        });
    // Set from the two pictures, because pointwiseNode() counted the mask as well: a colour mask
    // must not turn a blend of two masks into colour.
    node->channels = std::max(foreground.channels(), background.channels());
    const auto united = [](const NodePointer &a, const NodePointer &b) {
        // The mask's extent is left out, since beyond it the mask is 0 and the background shows.
        // An infinite picture takes on the extent of the finite one.
        return a->infinite ? b->extent : b->infinite ? a->extent : a->extent.united(b->extent);
    };
    node->infinite = foreground.isInfinite() && background.isInfinite();
    node->extent = united(foreground.m_node, background.m_node);
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::multiplied(const ImageRecipe &image, const ImageRecipe &background)
{
    return ImageRecipe(pointwiseNode(
        {image.m_node, background.m_node}, [](int count, const std::vector<const float *> &in, float *out) {
            for (int c = 0; c < count; ++c) {
                const float *s = in[0] + 4 * c;
                const float *d = in[1] + 4 * c;
                const float alpha = s[3] + d[3] - s[3] * d[3];
                for (int k = 0; k < 3; ++k) {
                    // Both colours multiply where the pictures overlap, and each shows unchanged
                    // where the other is clear. Two opaque values of 0.5 give 0.25.
                    const float premultiplied
                        = s[k] * s[3] * d[k] * d[3] + s[k] * s[3] * (1 - d[3]) + d[k] * d[3] * (1 - s[3]);
                    out[4 * c + k] = alpha > 0 ? premultiplied / alpha : 0;
                }
                out[4 * c + 3] = alpha;
            }
        }));
}

ImageRecipe ImageRecipe::difference(const ImageRecipe &image, const ImageRecipe &background)
{
    return ImageRecipe(pointwiseNode(
        {image.m_node, background.m_node}, [](int count, const std::vector<const float *> &in, float *out) {
            for (int c = 0; c < count; ++c) {
                // Compares the colours without premultiplication; the result takes the larger
                // alpha.
                for (int k = 0; k < 3; ++k)
                    out[4 * c + k] = std::abs(in[0][4 * c + k] - in[1][4 * c + k]);
                out[4 * c + 3] = std::max(in[0][4 * c + 3], in[1][4 * c + 3]);
            }
        }));
}

// Amount 0 gives `from` and 1 gives `to`. Mixing is weighted by alpha, so fading to a clear
// picture lowers the opacity without darkening the colour.
ImageRecipe ImageRecipe::dissolve(const ImageRecipe &from, const ImageRecipe &to, float amount)
{
    return ImageRecipe(
        pointwiseNode({from.m_node, to.m_node}, [amount](int count, const std::vector<const float *> &in, float *out) {
            for (int c = 0; c < count; ++c) {
                const float *f = in[0] + 4 * c;
                const float *t = in[1] + 4 * c;
                const float alpha = f[3] * (1 - amount) + t[3] * amount;
                for (int k = 0; k < 3; ++k)
                    out[4 * c + k] = alpha > 0 ? (f[k] * f[3] * (1 - amount) + t[k] * t[3] * amount) / alpha : 0;
                out[4 * c + 3] = alpha;
            }
        }));
}

ImageRecipe ImageRecipe::softLight(const ImageRecipe &color, const ImageRecipe &backdrop)
{
    return ImageRecipe(
        pointwiseNode({color.m_node, backdrop.m_node}, [](int count, const std::vector<const float *> &in, float *out) {
            for (int c = 0; c < count; ++c) {
                // The backdrop is input 1 and the colour input 0, the reverse of the argument
                // order of softLightChannel(). Both are clamped, since its square root and
                // products assume 0 to 1.
                for (int k = 0; k < 3; ++k)
                    out[4 * c + k] = softLightChannel(
                        std::clamp(in[1][4 * c + k], 0.0f, 1.0f), std::clamp(in[0][4 * c + k], 0.0f, 1.0f));
                // The backdrop's alpha is kept and the colour's alpha has no influence.
                out[4 * c + 3] = in[1][4 * c + 3];
            }
        }));
}

// For functions that look at neighbouring pixels. The function gets planes reaching `margin`
// pixels beyond the asked rectangle and must return a plane for that rectangle with the node's
// channel count, the largest among the inputs.
ImageRecipe ImageRecipe::kernel(
    const std::vector<ImageRecipe> &inputs, const QRectF &extent, int margin, KernelFunction function)
{
    auto node = std::make_shared<Node>();
    node->op = Node::Op::kernel;
    node->channels = 1;
    for (const ImageRecipe &input : inputs) {
        node->inputs.push_back(input.m_node);
        node->channels = std::max(node->channels, input.channels());
    }
    // Without inputs there is nothing to compute from; the default recipe renders as zeros.
    if (node->inputs.empty())
        return ImageRecipe();
    // The caller states the extent, because it cannot be derived from an arbitrary function;
    // output beyond it is cleared.
    node->extent = extent;
    node->margin = std::max(0, margin);
    node->kernel = std::move(function);
    return ImageRecipe(node);
}

// `map` leads from output points to input points, both with y up. The result is finite even for an
// infinite input, bounded by `extent`.
ImageRecipe ImageRecipe::warped(const QRectF &extent, int margin, WarpFunction map) const
{
    auto node = derived(m_node, Node::Op::warp);
    node->extent = extent;
    node->infinite = false;
    node->margin = std::max(0, margin);
    node->warp = std::move(map);
    return ImageRecipe(node);
}

ImageRecipe ImageRecipe::displaced(const ImageRecipe &field, QPointF factor, const QRectF &extent, int pad) const
{
    auto node = derived(m_node, Node::Op::displace);
    // The field must come second: inputRegion() and evaluate() tell picture and field apart by
    // position. The channel count stays that of the picture.
    node->inputs.push_back(field.m_node);
    node->extent = extent;
    node->infinite = false;
    // Has to be at least the largest shift, factor times field value; sampling beyond it repeats
    // edge pixels.
    node->margin = std::max(0, pad);
    node->factor = factor;
    return ImageRecipe(node);
}
