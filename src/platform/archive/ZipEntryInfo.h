#pragma once

#include <QString>
#include <QtGlobal>

// One entry of an archive as its central directory describes it.
struct ZipEntryInfo final
{
    enum class Type { file, folder, symbolicLink, other };
    // The MS-DOS folder bit of an entry's external attributes.
    static constexpr quint32 msDosFolderAttribute = 0x10;

    QString name; // as stored, decoded to Unicode
    Type type = Type::file;
    qint64 size = 0;           // declared unpacked size
    qint64 compressedSize = 0; // bytes in the archive
    bool stored = false;       // kept without compression
    bool encrypted = false;
    quint32 crc = 0;
    quint32 unixMode = 0; // permission bits when the archive records them, else 0

    bool operator==(const ZipEntryInfo &) const = default;
};
