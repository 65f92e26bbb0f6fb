#pragma once

#include <QtGlobal>

// What the media module exports, resolved by name when it is loaded. Paths are in the
// file system's encoding (QFile::encodeName).
extern "C" {

// 1 and the playing time in seconds in *seconds, or 0 when the file has none to tell.
using OrvantaMediaDurationFunction = int (*)(const char *path, double *seconds);
inline constexpr char orvantaMediaDurationSymbol[] = "orvanta_media_duration_seconds";

// A video of the photo library, opened only as MP4/QuickTime from a plain file: 0 when it does
// not open, 1 with its playing time in *seconds (0 when unknown), 2 with also its
// "creation_time" in *creation (microseconds since 1970, UTC).
using OrvantaMediaLibraryVideoFunction = int (*)(const char *path, double *seconds, long long *creation);
inline constexpr char orvantaMediaLibraryVideoSymbol[] = "orvanta_media_library_video";

} // extern "C"
