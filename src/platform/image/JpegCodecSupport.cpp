#include "platform/image/JpegCodecSupport.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace JpegCodecSupport {

namespace {

void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure *>(info->err)->jump, 1);
}

void message(j_common_ptr info, int level)
{
    if (level < 0)
        ++reinterpret_cast<Failure *>(info->err)->warnings;
}

int dotsPerInch(int dotsPerMeter)
{
    return std::clamp(int(dotsPerMeter * 0.0254 + 0.5), 1, 65535);
}

// Progressive scans by spectral selection alone: the DC of all components, then the AC of
// each component in bands, every scan with Huffman tables of its own. That makes smaller files
// than baseline or libjpeg's standard progression (successive approximation) on photographs,
// for the same pixels. Each scan is two passes over the coefficients (statistics, then output),
// so the bands are few where more would gain little: below fineScansFromQuality the luma's AC
// in two bands and each chroma's AC whole (5 scans, about 4 % below baseline at quality 85 on
// camera photos); from it, where the high frequencies carry most of the bytes, the luma's AC in
// six bands and each chroma's in two (11 scans, 10 % below baseline at 95 where 5 give 5 %).
constexpr int fineScansFromQuality = 90;

struct ScanScript
{
    std::array<jpeg_scan_info, 11> scans {};
    int count = 0;
};

template <size_t LumaBands, size_t ChromaBands>
constexpr ScanScript progressiveScript(
    int components, const int (&lumaBandStarts)[LumaBands], const int (&chromaBandStarts)[ChromaBands])
{
    ScanScript script;
    script.scans[script.count++] = {components, {0, 1, 2, 0}, 0, 0, 0, 0};
    for (size_t band = 0; band + 1 < LumaBands; ++band)
        script.scans[script.count++] = {1, {0}, lumaBandStarts[band], lumaBandStarts[band + 1] - 1, 0, 0};
    for (int chroma = 1; chroma < components; ++chroma) {
        for (size_t band = 0; band + 1 < ChromaBands; ++band)
            script.scans[script.count++] = {1, {chroma}, chromaBandStarts[band], chromaBandStarts[band + 1] - 1, 0, 0};
    }
    return script;
}

constexpr int coarseLuma[] = {1, 6, 64};
constexpr int coarseChroma[] = {1, 64};
constexpr int fineLuma[] = {1, 2, 3, 6, 10, 21, 64};
constexpr int fineChroma[] = {1, 3, 64};

void useProgressiveScans(jpeg_compress_struct &info, int qualityPercent)
{
    static constexpr ScanScript coarse[]
        = {progressiveScript(1, coarseLuma, coarseChroma), progressiveScript(3, coarseLuma, coarseChroma)};
    static constexpr ScanScript fine[]
        = {progressiveScript(1, fineLuma, fineChroma), progressiveScript(3, fineLuma, fineChroma)};
    const ScanScript *scripts = qualityPercent >= fineScansFromQuality ? fine : coarse;
    if (info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr) {
        info.scan_info = scripts[1].scans.data();
        info.num_scans = scripts[1].count;
    } else if (info.num_components == 1) {
        info.scan_info = scripts[0].scans.data();
        info.num_scans = scripts[0].count;
    } else {
        jpeg_simple_progression(&info);
    }
}

} // namespace

jpeg_error_mgr *errorManager(Failure &failure)
{
    jpeg_error_mgr *manager = jpeg_std_error(&failure.manager);
    manager->error_exit = errorExit;
    manager->emit_message = message;
    return manager;
}

bool destroyBoth(jpeg_decompress_struct &decoder, jpeg_compress_struct &encoder)
{
    jpeg_destroy_compress(&encoder);
    jpeg_destroy_decompress(&decoder);
    return false;
}

void configure(
    jpeg_compress_struct &info, const ImageEncoder::JpegOptions &options, int dotsPerMeterX, int dotsPerMeterY)
{
    jpeg_set_defaults(&info);
    const int quality = std::clamp(options.qualityPercent, 1, 100);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = options.optimizedCoding ? TRUE : FALSE;
    if (options.progressive)
        useProgressiveScans(info, quality);
    if (dotsPerMeterX > 0 && dotsPerMeterY > 0) {
        info.density_unit = 1;
        info.X_density = UINT16(dotsPerInch(dotsPerMeterX));
        info.Y_density = UINT16(dotsPerInch(dotsPerMeterY));
    }
}

SourceMap sourceMap(QImageIOHandler::Transformations transformation, int width, int height)
{
    // The turned picture's (x, y) is the mirrored picture's (y, height - 1 - x).
    const auto source = [&](qsizetype x, qsizetype y) {
        if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
            std::tie(x, y) = std::pair<qsizetype, qsizetype>(y, height - 1 - x);
        if (transformation.testFlag(QImageIOHandler::TransformationMirror))
            x = width - 1 - x;
        if (transformation.testFlag(QImageIOHandler::TransformationFlip))
            y = height - 1 - y;
        return std::pair<qsizetype, qsizetype>(x, y);
    };
    const auto [x0, y0] = source(0, 0);
    const auto [x1, y1] = source(1, 0);
    const auto [x2, y2] = source(0, 1);
    return {x0, x1 - x0, x2 - x0, y0, y1 - y0, y2 - y0};
}

} // namespace JpegCodecSupport
