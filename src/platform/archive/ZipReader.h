#pragma once

#include <QList>
#include <QString>

#include "platform/archive/ZipEntryInfo.h"
#include "platform/archive/ZipExtractionLimits.h"

// Reads ZIP archives with libzip.
class ZipReader final
{
public:
    explicit ZipReader(QString archivePath);

    const QString &archivePath() const { return m_archivePath; }

    // The entries in central directory order. Throws ZipError.
    QList<ZipEntryInfo> entries() const;

    // Unpacks every entry below `destinationFolder`, which must exist, or
    // throws ZipError and leaves nothing of what it wrote.
    //
    // Before writing, the whole directory is checked: an entry whose path is
    // absolute, holds a ".." part or leaves the folder, a symbolic link or a
    // special file, a path given twice or as both file and folder is refused
    // (unsafeEntry); encryption and unknown methods are refused
    // (unsupportedEntry); more entries or declared bytes than `limits` allow,
    // or than the free space, are refused (limitExceeded).
    //
    // While writing, no symbolic link is followed (every path part is opened
    // with O_NOFOLLOW, so a link already in the destination stops the
    // extraction), each file is created with O_EXCL under a temporary name in
    // its folder and renamed to its name, never replacing anything, only after
    // its size and CRC-32 match the directory. Modes keep the permission bits
    // less setuid, setgid, sticky and world-write, with the owner always able
    // to read files and to use folders; the umask applies.
    void extractTo(const QString &destinationFolder, const ZipExtractionLimits &limits = {}) const;

private:
    QString m_archivePath;
};
