#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/image/ImageEncoder.h"

// A JPEG encoded again from the YCbCr planes it stores, without turning them into RGB and
// back: the decoder's colour conversion and chroma upsampling and the encoder's colour
// conversion and downsampling are skipped. The chroma gets what that round trip does to it,
// and the few pixels whose colours it clips are worked out through it, so the output is the
// pixel path's to the byte when the picture is upright or of whole blocks. Callable from any
// thread; each call is independent.
namespace JpegTranscoder {

// Plane memory a batch keeps from file to file, so that pictures of one size reuse it.
class Planes final
{
public:
    // At least `size` bytes, kept from the last call when large enough; null when memory runs
    // out. The contents are not kept.
    unsigned char *reserve(size_t size);

private:
    struct Release
    {
        void operator()(unsigned char *bytes) const;
    };
    std::unique_ptr<unsigned char, Release> m_bytes;
    size_t m_size = 0;
};

// The JPEG file at `path` encoded with `options` (its transformation applied), when the file
// is an 8-bit JPEG of three YCbCr components with the chroma halved both ways (4:2:0, as
// cameras store photos), carries no colour profile other than sRGB, decodes without damage,
// and has even sides when it is to be turned. The density is carried over as Qt reads it
// (the default of an image without one where the file gives none). nullopt for any other
// file, which the caller decodes instead. `planes`, when given, is reused.
std::optional<QByteArray> transcode(
    const QString &path, const ImageEncoder::JpegOptions &options, Planes *planes = nullptr);

} // namespace JpegTranscoder
