#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <vector>

// Drawing one picture onto a page of white paper at a fractional place, as a PDF viewer
// does when it reduces an image: each output pixel is the average of what covers it.
namespace PlacedScaling {

// A `size` picture of white paper with `source` (RGB32 or Grayscale8, upright) stretched
// over `placed` (output pixels, y down). Each output pixel takes the source pixels that
// cover it weighted by the area they cover, and white for any part nothing covers. The
// result has the source's format; null for another format, an empty size or placement,
// or when memory runs out.
QImage onWhite(const QImage &source, QSize size, const QRectF &placed);

// The same from the source's rows as they come (a decoder's, say), without the whole source
// in memory.
class RowScaler final
{
public:
    // `format`: RGB32 (rows of 32-bit words) or Grayscale8.
    RowScaler(QSize sourceSize, QImage::Format format, QSize size, const QRectF &placed);
    // False for what onWhite() gives a null picture for.
    bool isValid() const { return !m_out.isNull(); }
    // The next source row, `sourceSize.width()` pixels; rows past the last are ignored.
    void addRow(const uchar *row);
    // The picture, once every source row was added.
    QImage result() const { return m_out; }

    // For one output pixel along an axis: the run of source pixels it takes (its weights from
    // `offset` on) and the weight of the white around the placement.
    struct Taps
    {
        int first = 0;
        int count = 0;
        int offset = 0;
        int32_t white = 0;
    };

private:
    int m_channels = 4;
    int m_sourceHeight = 0;
    int m_sourceRow = 0;
    // The first output row not yet written.
    int m_pending = 0;
    std::vector<Taps> m_columns;
    std::vector<Taps> m_rows;
    std::vector<int32_t> m_weights;
    // One source row at the output's width, and the sums of output rows being made (a ring).
    std::vector<uint16_t> m_wide;
    std::vector<int32_t> m_sums;
    int m_ring = 1;
    QImage m_out;
};

} // namespace PlacedScaling
