#pragma once

#include <QString>

// File names are limited in bytes, not characters: 255 bytes of UTF-8 on Linux file systems.
namespace FileNameBytes {

constexpr qsizetype maximum = 255;

// The longest prefix of `text` within `bytes` bytes of UTF-8, never splitting a character.
QString prefixWithin(const QString &text, qsizetype bytes);

} // namespace FileNameBytes
