#pragma once

// Internal to the PDF layer: the marker segments of a JPEG, read without decoding it.

#include <QByteArray>
#include <QSize>

#include <optional>

namespace JpegSegments {

enum class Walk { stopped, truncated, invalid };

// Hands the marker segments of JPEG `data`, from its start, to `visit(marker, payload, size)` until it
// returns false; truncated when the bytes end first.
template <typename Visit> Walk walk(const QByteArray &data, Visit &&visit)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    if (size < 2)
        return Walk::truncated;
    if (bytes[0] != 0xff || bytes[1] != 0xd8)
        return Walk::invalid;
    qsizetype at = 2;
    while (true) {
        if (at + 4 > size)
            return Walk::truncated;
        if (bytes[at] != 0xff)
            return Walk::invalid;
        const int marker = bytes[at + 1];
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const int length = bytes[at + 2] << 8 | bytes[at + 3];
        if (length < 2)
            return Walk::invalid;
        if (at + 2 + length > size)
            return Walk::truncated;
        if (!visit(marker, bytes + at + 4, length - 2))
            return Walk::stopped;
        at += 2 + length;
    }
}

inline bool isFrameMarker(int marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The size a JPEG's frame header states, if one comes before its first scan; `complete` is
// false while the bytes end before the frame header or the scan.
struct Frame
{
    std::optional<QSize> size;
    bool complete = false;
};

inline Frame frameOf(const QByteArray &data)
{
    Frame frame;
    const Walk walked = walk(data, [&](int marker, const unsigned char *segment, int payload) {
        if (isFrameMarker(marker)) {
            if (payload >= 5)
                frame.size = QSize(segment[3] << 8 | segment[4], segment[1] << 8 | segment[2]);
            return false;
        }
        return marker != 0xda;
    });
    frame.complete = walked != Walk::truncated;
    return frame;
}

} // namespace JpegSegments
