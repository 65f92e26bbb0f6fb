#pragma once

#include <QString>

#include <optional>

// The facts shown about an image result: its stored pixel size (before any orientation is
// applied) and its size on disk. Only the file's header is read, never its pixels.
struct ImageResultSummary
{
    int pixelWidth = 0;
    int pixelHeight = 0;
    // 0 when the file's size cannot be read.
    qint64 byteCount = 0;

    // Nothing when the file is missing, no readable image, or its header lacks a size.
    static std::optional<ImageResultSummary> read(const QString &path);

    bool operator==(const ImageResultSummary &) const = default;
};
