#include "platform/image/JpegIntegrity.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/image/JpegCodecSupport.h"

namespace JpegIntegrity {

namespace {

// Kept free of objects with destructors between setjmp and the last libjpeg call: `row` is the
// caller's.
bool decodeAll(const QByteArray &bytes, std::vector<JSAMPLE> &row)
{
    jpeg_decompress_struct info {};
    JpegCodecSupport::Failure failure {};
    info.err = JpegCodecSupport::errorManager(failure);
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The smallest scale does the entropy decoding in full, which is where damage shows.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&info);
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    const bool whole = failure.warnings == 0;
    jpeg_destroy_decompress(&info);
    return whole;
}

} // namespace

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

bool decodesWhole(const QByteArray &bytes)
{
    std::vector<JSAMPLE> row;
    return decodeAll(bytes, row);
}

} // namespace JpegIntegrity
