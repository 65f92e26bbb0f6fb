#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "platform/image/ImageRenderContext.h"

// What image code across the application shares: the one render context, and loading and
// shrinking images to a bounded size. Stateless apart from the context; callable from any thread.
namespace SharedImageProcessingContext {

// The largest image, in pixels, the application decodes at full size (the import card's limit).
inline constexpr qint64 maximumDecodedPixelCount = 100'000'000;
// The largest image file, in bytes, the application reads anything of (the import card's limit).
inline constexpr qint64 maximumFileBytes = 100'000'000;

// Whether the file at `path` is a regular file within `maximumFileBytes`: only such a file is
// read for its pixels or metadata.
bool isWithinFileLimit(const QString &path);

// The process-wide render context, made on first use.
const ImageRenderContext &renderContext();

// Lets Qt's decoders allocate images up to `maximumDecodedPixelCount` pixels at the widest
// pixel format they produce (Qt refuses larger allocations by default). Called once at start-up.
void configureDecoding();

// The allocation limit `configureDecoding` sets, in megabytes as QImageReader counts them.
int decodingAllocationLimitMegabytes();

// The size of the image file at `path` as shown, read from its header: the stored size turned by
// its orientation. Empty when the header tells none (the file is no image, or its format
// cannot say before decoding). Nothing is decoded.
QSize uprightSize(const QString &path);

// The image file at `path`, upright, with its longer side at most `maxPixelDimension` pixels,
// decoded straight to that size where the format allows (JPEG does). Smaller images come at
// their own size; a `maxPixelDimension` of 0 or less sets no bound. Nothing when the file is
// missing or no image. HEIC and HEIF read through the application's own plug-in.
std::optional<QImage> downsampledImage(const QString &path, double maxPixelDimension);

// `image` shrunk so that its longer side is at most `maxPixelDimension`, at one pixel per
// point. An image already within the bound, or of no size, comes back as the very same image.
QImage downsampled(const QImage &image, double maxPixelDimension);

// The size `size` is shrunk to for `maxPixelDimension`: each side scaled and rounded half away
// from zero, at least 1. A size within the bound, or empty, comes back unchanged.
QSize downsampledSize(const QSize &size, double maxPixelDimension);

} // namespace SharedImageProcessingContext
