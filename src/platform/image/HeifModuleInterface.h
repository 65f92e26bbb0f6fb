#pragma once

#include <QByteArray>
#include <QString>

class QImageIOHandler;

// What the HEIF module exports, resolved by name when it is first needed, so libheif and its
// codecs load with the first HEIF image rather than at start-up.
inline const QString heifModuleFileName = QStringLiteral("liborvanta-heif.so");

extern "C" {

// A new handler for HEIF images, owned by the caller.
using OrvantaHeifCreateHandler = QImageIOHandler *(*)();
inline constexpr char orvantaHeifCreateHandlerSymbol[] = "orvanta_heif_create_handler";

// 1 with the primary image's first Exif block (as TIFF) and XMP packet, or 0 when the file at
// `path` (in the file system's encoding) is no readable HEIF.
using OrvantaHeifReadMetadata = int (*)(const char *path, QByteArray *exif, QByteArray *xmp);
inline constexpr char orvantaHeifReadMetadataSymbol[] = "orvanta_heif_read_metadata";

} // extern "C"
