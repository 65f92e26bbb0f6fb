#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// A hand-made ZIP archive, so a test can write what no honest writer would.
struct CraftedEntry
{
    CraftedEntry(QByteArray entryName, QByteArray entryData, quint32 mode = 0100644,
        std::optional<quint32> storedCrc = std::nullopt, std::optional<quint32> storedSize = std::nullopt)
        : name(std::move(entryName))
        , data(std::move(entryData))
        , unixMode(mode)
        , crc(storedCrc)
        , declaredSize(storedSize)
    { }

    QByteArray name;
    QByteArray data;
    quint32 unixMode = 0100644; // 0: made on MS-DOS, no Unix attributes
    std::optional<quint32> crc;
    std::optional<quint32> declaredSize;
};

quint32 crc32Of(const QByteArray &data);

// The entries stored without compression, in the order given.
QByteArray craftZip(const QList<CraftedEntry> &entries);
