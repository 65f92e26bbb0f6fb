#include "support/SecondFileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const char *step)
{
    return QString::fromLatin1(step) + QStringLiteral(" failed: ") + QString::fromLocal8Bit(std::strerror(errno))
        + QStringLiteral(" (mounting in a private mount namespace needs CAP_SYS_ADMIN)");
}

} // namespace

SecondFileSystem::SecondFileSystem(const QString &folder, const QString &boundFrom)
    : m_folder(folder)
{
    m_savedNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_savedNamespace < 0) {
        m_reason = failure("opening /proc/thread-self/ns/mnt");
        return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        m_reason = failure("unshare(CLONE_NEWNS)");
        return;
    }
    m_ownNamespace = true;
    // Nothing mounted here reaches the namespace the rest of the machine sees.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_reason = failure("making / private");
        return;
    }
    const QByteArray native = QFile::encodeName(folder);
    if (!boundFrom.isEmpty()) {
        if (::mount(QFile::encodeName(boundFrom).constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0)
            m_reason = failure("bind-mounting a folder");
        else
            m_mounted = true;
        return;
    }
    if (::mount("orvanta-test", native.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0) {
        m_reason = failure("mounting a tmpfs");
        return;
    }
    m_mounted = true;
    struct stat inside
    {
    };
    struct stat outside
    {
    };
    if (::stat(native.constData(), &inside) != 0
        || ::stat(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), &outside) != 0
        || inside.st_dev == outside.st_dev)
        m_reason = QStringLiteral("the tmpfs shows no device of its own");
}

SecondFileSystem::~SecondFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (m_ownNamespace)
        ::setns(m_savedNamespace, CLONE_NEWNS);
    if (m_savedNamespace >= 0)
        ::close(m_savedNamespace);
}
