/*
 * Finds one text entry in a maker note held in memory. The header is checked and its byte order
 * taken, then a bounds-checked reader walks the directory entry by entry until the tag matches. A
 * failed check ends the search with nothing, so a caller cannot tell a damaged note from one
 * without the entry.
 */
#include "platform/photos/AppleMakerNote.h"

#include <cstdint>

namespace AppleMakerNote {

namespace {

constexpr int headerSize = 14; // "Apple iOS\0", 2-byte version, "MM" or "II"
constexpr std::uint16_t burstTag = 0x000B;
constexpr std::uint16_t asciiType = 2;

struct Reader
{
    const QByteArray &bytes;
    bool bigEndian;

    std::optional<std::uint32_t> read(qsizetype offset, int size) const
    {
        if (offset < 0 || offset + size > bytes.size())
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            // Highest byte first in either order: the bytes 01 02 give 0x0102 as big-endian and
            // 0x0201 as little-endian.
            const auto byte = std::uint32_t(std::uint8_t(bytes[offset + (bigEndian ? i : size - 1 - i)]));
            value = (value << 8) | byte;
        }
        return value;
    }
};

} // namespace

std::optional<QString> burstIdentifier(const QByteArray &note)
{
    if (note.size() < headerSize + 2 || !note.startsWith(QByteArray("Apple iOS\0", 10)))
        return std::nullopt;
    const QByteArray order = note.mid(12, 2);
    if (order != "MM" && order != "II")
        return std::nullopt;
    const Reader reader {note, order == "MM"};
    const auto count = reader.read(headerSize, 2);
    if (!count)
        return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries take 12 bytes each after the 2-byte count, so entry 1 starts at 14 + 2 + 12 =
        // 28.
        const qsizetype entry = headerSize + 2 + qsizetype(i) * 12;
        const auto tag = reader.read(entry, 2);
        const auto type = reader.read(entry + 2, 2);
        const auto length = reader.read(entry + 4, 4);
        if (!tag || !type || !length)
            return std::nullopt;
        if (*tag != burstTag)
            continue;
        if (*type != asciiType || *length == 0 || *length > 256)
            return std::nullopt;
        QByteArray value;
        // Up to 4 bytes sit in the entry's own value field; longer text is reached through an
        // offset stored there.
        if (*length <= 4) {
            value = note.mid(entry + 8, qsizetype(*length));
        } else {
            const auto offset = reader.read(entry + 8, 4);
            if (!offset || qsizetype(*offset) + qsizetype(*length) > note.size())
                return std::nullopt;
            value = note.mid(qsizetype(*offset), qsizetype(*length));
        }
        // The length may count a terminator; it and what follows are dropped.
        const qsizetype end = value.indexOf('\0');
        const QString text = QString::fromLatin1(end < 0 ? value : value.left(end)).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

} // namespace AppleMakerNote
