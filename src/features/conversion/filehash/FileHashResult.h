#pragma once

#include <QString>

#include "features/conversion/filehash/HashAlgorithm.h"

// The four digests of one file as lower-case hexadecimal, and the bytes actually read.
struct FileHashResult
{
    QString md5;
    QString sha1;
    QString sha256;
    QString sha512;
    qint64 fileSize = 0;

    const QString &digest(HashAlgorithm algorithm) const
    {
        switch (algorithm) {
        case HashAlgorithm::md5:
            return md5;
        case HashAlgorithm::sha1:
            return sha1;
        case HashAlgorithm::sha256:
            return sha256;
        case HashAlgorithm::sha512:
            break;
        }
        return sha512;
    }

    bool operator==(const FileHashResult &) const = default;
};
