/*
 * Turns a folder tree into one digest by walking it, sorting the paths and feeding each entry's
 * name, mode and contents to a single SHA-256.
 */
#include "support/TreeHash.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

namespace TreeHash {

QByteArray of(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList paths;
    QDirIterator walk(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        paths << walk.next();
    // QDirIterator promises no order, so without the sort equal trees could hash differently.
    paths.sort();
    for (const QString &path : paths) {
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        hash.addData(QDir(folder).relativeFilePath(path).toUtf8());
        hash.addData(QByteArray::number(info.st_mode & (S_IFMT | 07777)));
        QFile file(path);
        // lstat's mode keeps links out here, where opening one would read its target.
        if (S_ISREG(info.st_mode) && file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd())
                hash.addData(file.read(1 << 20));
        }
    }
    return hash.result().toHex();
}

} // namespace TreeHash
