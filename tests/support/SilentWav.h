#pragma once

#include <QByteArray>
#include <QtEndian>

// A mono 16-bit PCM WAV file of `seconds` of silence, written byte by byte.
inline QByteArray silentWav(double seconds, int rate = 8000)
{
    const quint32 dataBytes = quint32(seconds * rate) * 2;
    QByteArray out;
    const auto u32 = [&out](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    const auto u16 = [&out](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(rate));
    u32(quint32(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    out += QByteArray(qsizetype(dataBytes), '\0');
    return out;
}
