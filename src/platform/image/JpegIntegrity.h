#pragma once

#include <QByteArray>

// Whether JPEG data decodes whole. Qt's reader fills in what a cut-off or damaged JPEG lacks
// and reports success; libjpeg's warnings tell the damage. Callable from any thread.
namespace JpegIntegrity {

// True when `bytes` begin as a JPEG (the SOI marker).
bool isJpeg(const QByteArray &bytes);

// False when `bytes` are a JPEG that fails to decode or that libjpeg had to patch up (data
// cut off, corrupt entropy data); true for a whole JPEG.
bool decodesWhole(const QByteArray &bytes);

} // namespace JpegIntegrity
