#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Part of a PNG picture, decoded a row at a time. Callable from any thread.
namespace PngRegionDecoder {

// The rectangle `clip` of the PNG at `path` scaled down to `scaled` (`clip` in the scaled
// picture's pixels), each pixel the average of the stored pixels it covers. Besides the result
// only one stored row is held, whatever the picture's size, and no row past the rectangle is
// read. Premultiplied ARGB32 when the file has transparency, RGB32 otherwise. Null for a file
// that is no PNG libpng reads, an interlaced one (libpng would hold the whole picture), a
// `scaled` larger than the stored picture on either side and a `clip` outside `scaled`.
QImage read(const QString &path, QSize scaled, QRect clip);

} // namespace PngRegionDecoder
