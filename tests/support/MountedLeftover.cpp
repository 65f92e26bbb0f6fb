#include "support/MountedLeftover.h"

#include <QDir>
#include <QFile>

namespace {

bool writeMountedLeftoverFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

QList<MountedLeftover::Case> MountedLeftover::cases()
{
    return {
        {"a tmpfs at the leftover", false, true},
        {"a bind mount of the same file system at the leftover", true, true},
        bindOneLevelDown(),
    };
}

MountedLeftover::Case MountedLeftover::bindOneLevelDown()
{
    return {"a bind mount of the same file system one level down", true, false};
}

MountedLeftover::MountedLeftover(const QString &parent, const QString &outside, const Case &c)
    : m_path(QDir(parent).filePath(QStringLiteral("Leftover")))
{
    const QString at = c.atLeftover ? m_path : QDir(m_path).filePath(QStringLiteral("inner"));
    if (!QDir().mkpath(at) || !QDir().mkpath(outside))
        return;
    if (!c.atLeftover && !writeMountedLeftoverFile(QDir(m_path).filePath(QStringLiteral("f")), "beside"))
        return;
    m_mount = std::make_unique<SecondFileSystem>(at, c.bind ? outside : QString());
    m_kept = QDir(at).filePath(QStringLiteral("keep"));
    if (m_mount->isMounted() && !writeMountedLeftoverFile(m_kept, "mounted"))
        m_mount.reset();
}
