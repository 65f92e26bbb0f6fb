#include "platform/image/JpegRequantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/image/JpegCodecSupport.h"

namespace JpegRequantizer {

namespace {

// The stored forms kept as they are: grey, or YCbCr 4:2:0 as the encoder writes by default.
bool requantizable(const jpeg_decompress_struct &info, QSize size)
{
    if (info.data_precision != 8 || int(info.image_width) != size.width() || int(info.image_height) != size.height())
        return false;
    const jpeg_component_info *components = info.comp_info;
    if (info.num_components == 1)
        return info.jpeg_color_space == JCS_GRAYSCALE;
    if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr)
        return false;
    return components[0].h_samp_factor == 2 && components[0].v_samp_factor == 2 && components[1].h_samp_factor == 1
        && components[1].v_samp_factor == 1 && components[2].h_samp_factor == 1 && components[2].v_samp_factor == 1;
}

// Kept free of objects with destructors between setjmp and the last libjpeg call.
bool requantizeData(const QByteArray &jpeg, QSize size, int quality, unsigned char **out, unsigned long *outSize)
{
    jpeg_decompress_struct in {};
    jpeg_compress_struct encoder {};
    JpegCodecSupport::Failure failure {};
    in.err = JpegCodecSupport::errorManager(failure);
    encoder.err = in.err;
    if (setjmp(failure.jump))
        return JpegCodecSupport::destroyBoth(in, encoder);
    jpeg_create_decompress(&in);
    jpeg_mem_src(
        &in, reinterpret_cast<const unsigned char *>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&in, TRUE) != JPEG_HEADER_OK || !requantizable(in, size) || failure.warnings > 0) {
        jpeg_destroy_decompress(&in);
        return false;
    }
    jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&in);
    if (!coefficients || failure.warnings > 0) {
        jpeg_destroy_decompress(&in);
        return false;
    }
    jpeg_create_compress(&encoder);
    jpeg_mem_dest(&encoder, out, outSize);
    jpeg_copy_critical_parameters(&in, &encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    // Luma on the first table, chroma on the second, as the defaults place them.
    for (int c = 0; c < encoder.num_components; ++c)
        encoder.comp_info[c].quant_tbl_no = c == 0 ? 0 : 1;
    encoder.optimize_coding = TRUE;

    for (int c = 0; c < in.num_components; ++c) {
        const jpeg_component_info &component = in.comp_info[c];
        const JQUANT_TBL *from = component.quant_table;
        const JQUANT_TBL *to = encoder.quant_tbl_ptrs[encoder.comp_info[c].quant_tbl_no];
        if (!from || !to)
            return JpegCodecSupport::destroyBoth(in, encoder);
        // Each coefficient times its stored step over its new one. Halved chroma decoded to
        // pixels and encoded again is smoothed by [1/8 3/4 1/8] along each axis (triangle
        // upsampling, then averaging pairs); its coefficients are damped as that filter damps
        // their frequencies, so the output looks, and costs, as the pixel path's would.
        const bool chroma = c > 0;
        std::array<float, DCTSIZE2> factors {};
        for (int k = 0; k < DCTSIZE2; ++k) {
            const auto response = [](int frequency) {
                return 0.75f + 0.25f * std::cos(float(M_PI) * float(frequency) / float(DCTSIZE));
            };
            const float damping = chroma ? response(k % DCTSIZE) * response(k / DCTSIZE) : 1.0f;
            factors[size_t(k)] = damping * float(from->quantval[k]) / float(std::max(1, int(to->quantval[k])));
        }
        for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
            JBLOCKARRAY blocks
                = (*in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&in), coefficients[c], row, 1, TRUE);
            JBLOCKROW line = blocks[0];
            for (JDIMENSION b = 0; b < component.width_in_blocks; ++b) {
                JCOEF *block = line[b];
                for (int k = 0; k < DCTSIZE2; ++k) {
                    // Rounded half away from zero.
                    const float scaled = float(block[k]) * factors[size_t(k)];
                    block[k] = JCOEF(scaled + std::copysign(0.5f, scaled));
                }
            }
        }
    }
    jpeg_write_coefficients(&encoder, coefficients);
    jpeg_finish_compress(&encoder);
    jpeg_finish_decompress(&in);
    const bool whole = failure.warnings == 0;
    JpegCodecSupport::destroyBoth(in, encoder);
    return whole;
}

} // namespace

std::optional<QByteArray> requantize(const QByteArray &jpeg, QSize size, int qualityPercent)
{
    if (jpeg.isEmpty() || size.isEmpty())
        return std::nullopt;
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    const bool done = requantizeData(jpeg, size, std::clamp(qualityPercent, 1, 100), &buffer, &length);
    std::optional<QByteArray> bytes;
    if (done && buffer && length > 0)
        bytes = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length));
    std::free(buffer);
    return bytes;
}

} // namespace JpegRequantizer
