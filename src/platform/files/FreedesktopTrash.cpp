#include "platform/files/FreedesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"

namespace FreedesktopTrash {

namespace {

[[noreturn]] void fail(const QString &path, int error)
{
    throw FileOperationError(path, error, QString::fromLocal8Bit(std::strerror(error)));
}

void makeFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        fail(path, errno);
    if (!FileOperations::isDirectory(path))
        fail(path, ENOTDIR);
}

// Creates the .trashinfo exclusively; false when the name is taken.
bool writeInfo(const QString &infoPath, const QByteArray &text)
{
    const int fd = ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        fail(infoPath, errno);
    }
    const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
    const int error = errno;
    ::close(fd);
    if (written != text.size()) {
        ::unlink(QFile::encodeName(infoPath).constData());
        fail(infoPath, written < 0 ? error : EIO);
    }
    return true;
}

} // namespace

QString homeTrash()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"));
}

QString moveToTrash(const QString &path, const QString &trashRoot)
{
    const QString original = QFileInfo(path).absoluteFilePath();
    if (!FileOperations::exists(original))
        fail(original, ENOENT);
    QDir(QFileInfo(trashRoot).absolutePath()).mkpath(QStringLiteral("."));
    makeFolder(trashRoot);
    const QString files = trashRoot + QStringLiteral("/files");
    const QString info = trashRoot + QStringLiteral("/info");
    makeFolder(files);
    makeFolder(info);

    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + '\n';
    const QFileInfo facts(original);
    const QString base = facts.fileName();
    const QString infoSuffix = QStringLiteral(".trashinfo");
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString counter = attempt == 1 ? QString() : QStringLiteral(".%1").arg(attempt);
        // The info file's name must fit too: a long name is shortened to leave room for its suffix.
        const QString name
            = FileNameBytes::prefixWithin(base, FileNameBytes::maximum - infoSuffix.size() - counter.size()) + counter;
        const QString infoPath = info + QLatin1Char('/') + name + infoSuffix;
        const QString target = files + QLatin1Char('/') + name;
        if (FileOperations::exists(target) || !writeInfo(infoPath, text))
            continue;
        try {
            FileOperations::moveNoReplace(original, target);
        } catch (const FileOperationError &error) {
            ::unlink(QFile::encodeName(infoPath).constData());
            if (error.errorNumber() == EEXIST)
                continue;
            throw;
        }
        if (!FileOperations::exists(target) || FileOperations::exists(original)) {
            ::unlink(QFile::encodeName(infoPath).constData());
            fail(target, EIO);
        }
        return target;
    }
    fail(original, EEXIST);
}

QString infoPathFor(const QString &trashedEntry)
{
    const QFileInfo entry(trashedEntry);
    const QDir files = entry.dir();
    if (files.dirName() != QLatin1String("files") || entry.fileName().isEmpty())
        return {};
    return QDir::cleanPath(files.absolutePath() + QStringLiteral("/../info/") + entry.fileName()
                           + QStringLiteral(".trashinfo"));
}

} // namespace FreedesktopTrash
