#pragma once

#include <QByteArray>

class QIODevice;

// Recognizes a HEIF still image by its leading ftyp box, whatever the file is called.
namespace HeifSignature {

// How many leading bytes `matches(QIODevice *)` peeks at.
inline constexpr qsizetype peekLength = 512;

// True when `head`, the first bytes of a file, open with an ftyp box that names a HEIF
// still-image brand (heic, heix, heif, mif1, msf1) as its major or a compatible brand.
bool matches(const QByteArray &head);

// The same for the bytes ahead in `device`; they are peeked at, not consumed.
bool matches(QIODevice *device);

} // namespace HeifSignature
