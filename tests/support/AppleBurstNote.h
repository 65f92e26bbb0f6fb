#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The Apple maker note of a camera burst, as test libraries and the library seed write it.
namespace AppleBurstNote {

// An Apple maker note holding only a burst id (tag 0x000B), in either byte order.
inline QByteArray appleMakerNote(const QByteArray &uuid, bool bigEndian = true)
{
    QByteArray note("Apple iOS\0\0\x01", 12);
    note += bigEndian ? "MM" : "II";
    const auto put = [&](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            note += char(bigEndian ? (value >> (8 * (size - 1 - i))) & 0xFF : (value >> (8 * i)) & 0xFF);
    };
    const QByteArray value = uuid + '\0';
    put(1, 2);
    put(0x000B, 2);
    put(2, 2);
    put(quint32(value.size()), 4);
    put(14 + 2 + 12 + 4, 4);
    put(0, 4);
    return note + value;
}

// Bytes as exiv2 takes an undefined value: decimal numbers separated by spaces.
inline QString exifBytes(const QByteArray &bytes)
{
    QStringList numbers;
    for (const char byte : bytes)
        numbers << QString::number(uchar(byte));
    return numbers.join(QLatin1Char(' '));
}

} // namespace AppleBurstNote
