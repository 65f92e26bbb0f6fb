// The libheif side of the image layer, built as a module of its own (see HeifModuleInterface.h).
#include <libheif/heif.h>

#include <QtEndian>

#include <memory>
#include <vector>

#include "platform/image/HeifImageHandler.h"
#include "platform/image/HeifModuleInterface.h"

namespace {

template <auto Free> struct HeifDeleter
{
    template <typename T> void operator()(T *pointer) const { Free(pointer); }
};

// A HEIF Exif item starts with the offset of the TIFF header that follows.
QByteArray tiffFromHeifExif(const QByteArray &item)
{
    if (item.size() < 4)
        return {};
    const quint32 offset = qFromBigEndian<quint32>(item.constData());
    // Comparing with size - 4 avoids a sum that a huge offset could overflow. An offset of exactly
    // size - 4 passes and leaves an empty array, which the header check rejects.
    if (offset > quint32(item.size() - 4))
        return {};
    QByteArray tiff = item.mid(4 + qsizetype(offset));
    // With offset 6 the prefix is already skipped, as the TIFF data begins at byte 4 + 6 = 10.
    // With offset 0 it is still there and is cut off here.
    if (tiff.startsWith(QByteArrayView("Exif\0\0", 6)))
        tiff.remove(0, 6);
    if (!tiff.startsWith("II*") && !tiff.startsWith(QByteArrayView("MM\0*", 4)))
        return {};
    return tiff;
}

bool readMetadata(const char *path, QByteArray *exif, QByteArray *xmp)
{
    const std::unique_ptr<heif_context, HeifDeleter<heif_context_free>> context(heif_context_alloc());
    if (heif_context_read_from_file(context.get(), path, nullptr).code != heif_error_Ok)
        return false;
    heif_image_handle *primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return false;
    const std::unique_ptr<heif_image_handle, HeifDeleter<heif_image_handle_release>> handle(primary);

    const int count = heif_image_handle_get_number_of_metadata_blocks(primary, nullptr);
    std::vector<heif_item_id> ids(static_cast<size_t>(qMax(count, 0)));
    heif_image_handle_get_list_of_metadata_block_IDs(primary, nullptr, ids.data(), count);
    for (const heif_item_id id : ids) {
        QByteArray item(static_cast<qsizetype>(heif_image_handle_get_metadata_size(primary, id)), Qt::Uninitialized);
        if (item.isEmpty() || heif_image_handle_get_metadata(primary, id, item.data()).code != heif_error_Ok)
            continue;
        const QByteArray type = heif_image_handle_get_metadata_type(primary, id);
        const QByteArray contentType = heif_image_handle_get_metadata_content_type(primary, id);
        // A block that turns out not to be TIFF leaves *exif empty, so a later one gets its turn.
        // Callers pass empty arrays, since one already filled is kept.
        if (type == "Exif" && exif->isEmpty())
            *exif = tiffFromHeifExif(item);
        else if (type == "mime" && contentType == "application/rdf+xml" && xmp->isEmpty())
            *xmp = item;
    }
    // A readable file without metadata is a success too.
    return true;
}

} // namespace

// The name must match orvantaHeifCreateHandlerSymbol; C linkage keeps it unmangled for the lookup.
extern "C" Q_DECL_EXPORT QImageIOHandler *orvanta_heif_create_handler()
{
    return new HeifImageHandler;
}

extern "C" Q_DECL_EXPORT int orvanta_heif_read_metadata(const char *path, QByteArray *exif, QByteArray *xmp)
{
    // No exception, such as a failed allocation, may cross the C interface. It becomes 0, and
    // *exif may already be filled by then.
    try {
        return readMetadata(path, exif, xmp) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
