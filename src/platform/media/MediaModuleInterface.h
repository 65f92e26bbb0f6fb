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

// Hands out a buffer for a picture of width × height, 32 bits a pixel, and its row length in
// bytes in *stride; nullptr to give up.
using OrvantaMediaFrameAllocator = unsigned char *(*)(void *context, int width, int height, int *stride);
// 1 when the first picture of a library video (opened as for the function above), scaled to
// fit `maxSide`, was written through `allocate`; else 0.
using OrvantaMediaFirstFrameFunction
    = int (*)(const char *path, int maxSide, OrvantaMediaFrameAllocator allocate, void *context);
inline constexpr char orvantaMediaFirstFrameSymbol[] = "orvanta_media_first_frame";

} // extern "C"
