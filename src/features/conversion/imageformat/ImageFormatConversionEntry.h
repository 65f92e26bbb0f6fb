#pragma once

#include <optional>

#include <QString>

// What became of one input of a format conversion run: exactly one of an output and a
// failure text.
struct ImageFormatConversionEntry
{
    QString inputPath;
    std::optional<QString> outputPath;
    // The failure's localized description, in the language in use when it failed.
    std::optional<QString> errorMessage;

    bool operator==(const ImageFormatConversionEntry &) const = default;
};
