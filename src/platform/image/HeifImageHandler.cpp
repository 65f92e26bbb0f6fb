/*
 * Turns HEIF data into QImage and back by copying rows between Qt's images and libheif's
 * interleaved 8-bit planes. Reading and the size and format queries share one parsed source, made
 * on first demand and kept while the device pointer stays the same. Writing builds a context of
 * its own and takes the quality and transformation that setOption() stored beforehand. Objects
 * obtained from libheif go into owning pointers, so the early returns on failure release them.
 */
#include "platform/image/HeifImageHandler.h"

#include <cstring>
#include <mutex>

#include <libheif/heif.h>

#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QVariant>

#include "platform/image/HeifSignature.h"

namespace {

template <auto Free> struct HeifDeleter
{
    template <typename T> void operator()(T *pointer) const { Free(pointer); }
};

using ContextPtr = std::unique_ptr<heif_context, HeifDeleter<heif_context_free>>;
using HandlePtr = std::unique_ptr<heif_image_handle, HeifDeleter<heif_image_handle_release>>;
using ImagePtr = std::unique_ptr<heif_image, HeifDeleter<heif_image_release>>;
using EncoderPtr = std::unique_ptr<heif_encoder, HeifDeleter<heif_encoder_release>>;
using DecodingOptionsPtr = std::unique_ptr<heif_decoding_options, HeifDeleter<heif_decoding_options_free>>;
using EncodingOptionsPtr = std::unique_ptr<heif_encoding_options, HeifDeleter<heif_encoding_options_free>>;

void initializeLibrary()
{
    // Reference counted by libheif; held for the life of the process.
    static std::once_flag once;
    // Handlers may start on several threads; call_once makes the later ones wait until the first
    // heif_init has finished.
    std::call_once(once, [] { heif_init(nullptr); });
}

bool ok(const heif_error &error)
{
    return error.code == heif_error_Ok;
}

heif_error writerError(const char *message)
{
    // The struct stores the message pointer itself, so the text must outlive the call, as a string
    // literal does.
    return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, message};
}

heif_error writeToDevice(heif_context *, const void *data, size_t size, void *userdata)
{
    auto *device = static_cast<QIODevice *>(userdata);
    const auto length = static_cast<qint64>(size);
    // A short write counts as failure: 4096 bytes offered and 1000 taken returns an error, as does
    // the -1 of a failed write.
    if (device->write(static_cast<const char *>(data), length) != length)
        return writerError("the device did not take the data");
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// The EXIF orientation libheif records (as irot/imir boxes) for a Qt transformation.
heif_orientation orientationFor(QImageIOHandler::Transformations transformation)
{
    // The transformation is a set of flags (mirror 1, flip 2, quarter turn 4), so combinations are
    // matched as integers. Qt mirrors or flips before the turn while libheif's names put the turn
    // first, which swaps the axis: flip then turn, and turn then horizontal flip, both take pixel
    // (x, y) to (y, x).
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        return heif_orientation_flip_horizontally;
    case QImageIOHandler::TransformationRotate180:
        return heif_orientation_rotate_180;
    case QImageIOHandler::TransformationFlip:
        return heif_orientation_flip_vertically;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return heif_orientation_rotate_90_cw_then_flip_horizontally;
    case QImageIOHandler::TransformationRotate90:
        return heif_orientation_rotate_90_cw;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return heif_orientation_rotate_90_cw_then_flip_vertically;
    case QImageIOHandler::TransformationRotate270:
        return heif_orientation_rotate_270_cw;
    default:
        return heif_orientation_normal;
    }
}

QColorSpace colorSpaceOf(const heif_image_handle *handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only ICC profiles are handed on; a picture described by nclx values alone yields an invalid
    // colour space, which read() does not set.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray profile(static_cast<qsizetype>(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
    if (profile.isEmpty() || !ok(heif_image_handle_get_raw_color_profile(handle, profile.data())))
        return {};
    return QColorSpace::fromIccProfile(profile);
}

} // namespace

// Member order matters: the context points into the bytes without copying them, and members are
// destroyed last to first, so the handle and the context go before the buffer they use.
struct HeifImageHandler::Source
{
    QByteArray bytes; // libheif reads every top-level box while parsing, so the input is read once, whole
    ContextPtr context;
    HandlePtr primary;
};

HeifImageHandler::HeifImageHandler() = default;

// Defined here, where Source is complete, because destroying the unique_ptr to it needs the full
// type.
HeifImageHandler::~HeifImageHandler() = default;

HeifImageHandler::Source *HeifImageHandler::source() const
{
    QIODevice *input = device();
    // A failed parse is remembered too: for the same device m_source is still null and is returned
    // without another try.
    if (m_sourceDevice == input)
        return m_source.get();
    m_source.reset();
    m_sourceDevice = input;
    if (!HeifSignature::matches(input))
        return nullptr;
    initializeLibrary();

    auto loaded = std::make_unique<Source>();
    loaded->bytes = input->readAll();
    loaded->context.reset(heif_context_alloc());
    if (!ok(heif_context_read_from_memory_without_copy(
            loaded->context.get(), loaded->bytes.constData(), static_cast<size_t>(loaded->bytes.size()), nullptr)))
        return nullptr;

    heif_image_handle *primary = nullptr;
    if (!ok(heif_context_get_primary_image_handle(loaded->context.get(), &primary)))
        return nullptr;
    loaded->primary.reset(primary);
    // Stored only when complete, so a non-null m_source has both a context and a primary handle.
    // The move transfers the pointer, leaving the bytes where the context expects them.
    m_source = std::move(loaded);
    return m_source.get();
}

bool HeifImageHandler::canRead() const
{
    // Once parsed, the input has been consumed; what was parsed still answers.
    if (m_source && m_sourceDevice == device())
        return true;
    return HeifSignature::matches(device());
}

bool HeifImageHandler::read(QImage *image)
{
    const Source *input = source();
    if (!input || !image)
        return false;
    const heif_image_handle *handle = input->primary.get();
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;

    DecodingOptionsPtr options(heif_decoding_options_alloc());
    // Deeper pictures, such as 10-bit ones, are reduced to one byte a channel, which the formats
    // and the row copy below rely on.
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    if (!ok(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())))
        return false;
    const ImagePtr pixels(decoded);

    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return false;

    QImage::Format format = QImage::Format_RGB888;
    if (alpha) {
        format = heif_image_handle_is_premultiplied_alpha(handle) ? QImage::Format_RGBA8888_Premultiplied
                                                                  : QImage::Format_RGBA8888;
    }
    // Filled locally and moved to the caller at the end, so a failed read leaves *image as it was.
    QImage result;
    if (!allocateImage(QSize(width, height), format, &result))
        return false;
    // Rows are copied singly because the two sides may pad them differently: 5 RGB pixels are 15
    // bytes, but a QImage row takes 16. Widening y first keeps the offset from overflowing int in
    // large pictures.
    const auto rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + static_cast<ptrdiff_t>(y) * stride, rowBytes);

    if (const QColorSpace colorSpace = colorSpaceOf(handle); colorSpace.isValid())
        result.setColorSpace(colorSpace);
    *image = std::move(result);
    return true;
}

bool HeifImageHandler::write(const QImage &image)
{
    QIODevice *output = device();
    if (image.isNull() || !output || !output->isWritable())
        return false;
    initializeLibrary();

    const bool alpha = image.hasAlphaChannel();
    // Premultiplied colours are divided out here, as the plane is filled with straight alpha.
    // hasAlphaChannel() looks at the format, so a fully opaque ARGB32 picture is written with
    // alpha too.
    const QImage source = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int width = source.width();
    const int height = source.height();

    heif_image *created = nullptr;
    if (!ok(heif_image_create(width, height, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created)))
        return false;
    const ImagePtr pixels(created);
    if (!ok(heif_image_add_plane(created, heif_channel_interleaved, width, height, 8)))
        return false;
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(created, heif_channel_interleaved, &stride);
    if (!plane)
        return false;
    const auto rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(plane + static_cast<ptrdiff_t>(y) * stride, source.constScanLine(y), rowBytes);

    const QColorSpace colorSpace = image.colorSpace();
    // A picture in sRGB, or without a colour space, is written with no ICC profile.
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb)) {
        const QByteArray profile = colorSpace.iccProfile();
        if (!profile.isEmpty())
            heif_image_set_raw_color_profile(created, "prof", profile.constData(), static_cast<size_t>(profile.size()));
    }

    const ContextPtr context(heif_context_alloc());
    heif_encoder *encoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder)))
        return false;
    const EncoderPtr hevc(encoder);
    // An unset quality of -1 becomes 80, 150 becomes 100, and 0 stays 0.
    const int quality = m_quality < 0 ? defaultQuality : qMin(m_quality, 100);
    if (!ok(heif_encoder_set_lossy_quality(encoder, quality)))
        return false;

    EncodingOptionsPtr options(heif_encoding_options_alloc());
    options->save_alpha_channel = alpha ? 1 : 0;
    // The colour matrix stays recorded next to an embedded ICC profile.
    options->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
    // The pixels are encoded unturned; this value tells a reader how to show them.
    options->image_orientation = orientationFor(m_writeTransformation);
    if (!ok(heif_context_encode_image(context.get(), created, encoder, options.get(), nullptr)))
        return false;

    heif_writer writer {};
    writer.writer_api_version = 1;
    writer.write = &writeToDevice;
    // The output device reaches writeToDevice() as its user data. Nothing is written before this
    // call, so earlier failures leave the device untouched.
    return ok(heif_context_write(context.get(), &writer, output));
}

QVariant HeifImageHandler::option(ImageOption option) const
{
    switch (option) {
    case Quality:
        return m_quality;
    case ImageTransformation:
        // libheif has already applied the file's own rotation and mirroring.
        return int(TransformationNone);
    case Size:
    case ImageFormat: {
        const Source *input = source();
        if (!input)
            return {};
        const heif_image_handle *handle = input->primary.get();
        // These are the dimensions after the file's own rotation: a 4000x3000 picture turned by 90
        // degrees reports 3000x4000.
        if (option == Size)
            return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        return heif_image_handle_has_alpha_channel(handle) ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    }
    default:
        return {};
    }
}

void HeifImageHandler::setOption(ImageOption option, const QVariant &value)
{
    // Values are stored unchecked; write() limits the quality. The transformation affects writing
    // only, and option() goes on reporting none.
    if (option == Quality)
        m_quality = value.toInt();
    else if (option == ImageTransformation)
        m_writeTransformation = Transformations(value.toInt());
}

bool HeifImageHandler::supportsOption(ImageOption option) const
{
    return option == Quality || option == ImageTransformation || option == Size || option == ImageFormat;
}
