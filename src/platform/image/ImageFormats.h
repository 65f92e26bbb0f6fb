#pragma once

// The image formats this program adds to Qt's own: HEIC and HEIF, read and written
// through plain QImageReader and QImageWriter.
namespace ImageFormats {

// Makes sure the formats are registered with Qt. Registration happens when the program
// starts; calling this keeps it linked in. Safe to call any number of times, from any thread.
void ensureRegistered();

} // namespace ImageFormats
