#pragma once

#include <QtGlobal>

// What the media module exports, resolved by name when it is loaded. Paths are in the
// file system's encoding (QFile::encodeName).
extern "C" {

// 1 and the playing time in seconds in *seconds, or 0 when the file has none to tell.
using OrvantaMediaDurationFunction = int (*)(const char *path, double *seconds);
inline constexpr char orvantaMediaDurationSymbol[] = "orvanta_media_duration_seconds";

} // extern "C"
