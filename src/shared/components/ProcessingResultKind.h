#pragma once

#include <QString>

// What a result file is, decided from its name's extension alone (compared lower-cased),
// never from its contents.
enum class ProcessingResultKind {
    image, // jpg, jpeg, png, heic, gif
    pdf,   // pdf
    video, // mp4, mov, m4v
    audio, // m4a, mp3, wav
    other, // anything else, also no extension (WebP and TIFF among them)
};

namespace ProcessingResultKinds {

ProcessingResultKind of(const QString &path);

// The symbol drawn for a file of the kind in a grid of several results.
QString tileSymbol(ProcessingResultKind kind);

} // namespace ProcessingResultKinds
