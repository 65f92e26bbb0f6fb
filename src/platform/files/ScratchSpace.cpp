/*
 * Creates private folders and files for temporary data and removes them through scope-bound
 * objects. Folders under the per-user root depend on userRoot(), which checks the root again at
 * each call, so a root that fails the check yields no folder below it.
 */
#include "platform/files/ScratchSpace.h"

#include "platform/files/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ScratchSpace {

namespace {

// Uses lstat() so that a link is judged as itself and refused, even when it points to a suitable
// folder. Ownership is settled before the mode is tightened: the user's own 0755 folder has 0055
// in common with 0077 and is changed to 0700.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 0077) != 0)
        return ::chmod(path.constData(), 0700) == 0;
    return true;
}

} // namespace

QString newUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // When this fails nothing was created here, so whatever already has the name is left alone;
    // the removal below applies only to a file this call made.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // flush() hands Qt's buffer to the system, so that an error such as a full disk shows here and
    // not after success was reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

namespace {

// `path` made with mode 0700 when missing; nothing unless it is then the user's private folder.
std::optional<QString> privateFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // An existing folder, from an earlier call or another process, is accepted here and left to
    // the check below.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!isPrivateFolder(encoded))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> userRoot()
{
    return privateFolder(QDir::tempPath() + QStringLiteral("/orvanta-%1").arg(::getuid()));
}

std::optional<QString> namedFolder(const QString &name)
{
    const auto root = userRoot();
    // Keeps the name a single component directly under the root: "a/b", ".." and hidden names are
    // refused.
    if (!root || name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    return privateFolder(QDir(*root).filePath(name));
}

std::optional<QString> makeFolderIn(const QString &parent, const QString &prefix)
{
    if (!QDir().mkpath(parent))
        return std::nullopt;
    const QString path = QDir(parent).filePath(prefix + newUUIDString());
    // Unlike privateFolder(), an existing name is a failure, so the folder returned is always a
    // new one.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return std::nullopt;
    return path;
}

std::optional<QString> makeFolder(const QString &prefix)
{
    const auto root = userRoot();
    if (!root)
        return std::nullopt;
    return makeFolderIn(*root, prefix);
}

FolderRemover::FolderRemover(QString path)
    : m_path(std::move(path))
{ }

FolderRemover::~FolderRemover()
{
    FileOperations::removeTreeQuietly(m_path);
}

LazyFolder::LazyFolder(QString prefix)
    : m_prefix(std::move(prefix))
{ }

// Defined here because the header only declares QTemporaryDir, and unique_ptr needs the full type
// to delete it.
LazyFolder::~LazyFolder() = default;

QString LazyFolder::ensure()
{
    // Without a root nothing is stored, and the next call tries again. A QTemporaryDir that could
    // not be made is kept, and later calls return empty too.
    if (!m_folder) {
        const std::optional<QString> root = userRoot();
        if (!root)
            return {};
        m_folder = std::make_unique<QTemporaryDir>(QDir(*root).filePath(m_prefix + QStringLiteral("XXXXXX")));
    }
    return m_folder->isValid() ? m_folder->path() : QString();
}

QString LazyFolder::path() const
{
    return m_folder ? m_folder->path() : QString();
}

} // namespace ScratchSpace
