#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The markers of a JPEG's segments before its scan.
inline QList<int> jpegMarkers(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<int> markers;
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF) {
        const int marker = quint8(bytes[at + 1]);
        markers.append(marker);
        if (marker == 0xDA)
            break;
        at += 2 + ((quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]));
    }
    return markers;
}
