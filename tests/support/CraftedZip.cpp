#include "support/CraftedZip.h"

#include <QDataStream>
#include <QIODevice>

quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray craftZip(const QList<CraftedEntry> &entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    QList<quint32> offsets;
    const auto header = [&out](const CraftedEntry &entry) {
        out << quint16(0) << quint16(0) << quint16(0) << quint16(0x21) // flags, stored, time, date 1980-01-01
            << entry.crc.value_or(crc32Of(entry.data)) << quint32(entry.data.size())
            << entry.declaredSize.value_or(quint32(entry.data.size())) << quint16(entry.name.size()) << quint16(0);
    };
    for (const CraftedEntry &entry : entries) {
        offsets << quint32(bytes.size());
        out << quint32(0x04034b50) << quint16(20);
        header(entry);
        out.writeRawData(entry.name.constData(), int(entry.name.size()));
        out.writeRawData(entry.data.constData(), int(entry.data.size()));
    }
    const auto directoryStart = quint32(bytes.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CraftedEntry &entry = entries[i];
        out << quint32(0x02014b50) << quint16(entry.unixMode ? (3 << 8) | 20 : 20) << quint16(20);
        header(entry);
        out << quint16(0) << quint16(0) << quint16(0) << quint32(entry.unixMode << 16) << offsets[i];
        out.writeRawData(entry.name.constData(), int(entry.name.size()));
    }
    const auto directorySize = quint32(bytes.size()) - directoryStart;
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entries.size()) << quint16(entries.size())
        << directorySize << directoryStart << quint16(0);
    return bytes;
}
