#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The few entries read from an Apple maker note ("Apple iOS\0", version, byte order, then one
// directory whose offsets count from the note's start). Bounds-checked: a damaged note
// answers nothing.
namespace AppleMakerNote {

// Tag 0x000B, the burst's UUID; nothing when absent or empty.
std::optional<QString> burstIdentifier(const QByteArray &note);

} // namespace AppleMakerNote
