#pragma once

#include <QtGlobal>

// Caps on what one extraction may unpack, checked against the archive's
// central directory before anything is written. The total is also never
// allowed past the free space of the destination's file system.
struct ZipExtractionLimits final
{
    static constexpr qint64 defaultMaxEntryCount = 100'000;
    static constexpr qint64 defaultMaxTotalBytes = qint64(16) << 30; // 16 GiB

    qint64 maxEntryCount = defaultMaxEntryCount;
    qint64 maxTotalBytes = defaultMaxTotalBytes;
};
