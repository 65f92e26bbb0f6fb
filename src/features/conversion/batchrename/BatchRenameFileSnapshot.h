#pragma once

#include <QtGlobal>

// The identity of one regular file: a renamed file that still has it is unchanged.
struct BatchRenameFileSnapshot
{
    quint64 inode = 0;
    quint64 device = 0;
    quint64 bytes = 0;
    qint64 modified = 0; // modification time, nanoseconds since the epoch

    bool operator==(const BatchRenameFileSnapshot &) const = default;
};
