#pragma once

#include <QCryptographicHash>
#include <QFile>

// The SHA-256 of a file's bytes; empty when it cannot be read.
inline QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}
