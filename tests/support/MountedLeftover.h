#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "support/SecondFileSystem.h"

// A leftover folder `<parent>/Leftover` with a mount in it, for removal tests: a tmpfs, or a bind
// mount of the folder `outside` (the same file system, so the same device number), at the
// leftover itself or one level down at "Leftover/inner". The mount holds a file "keep" that no
// removal may touch; the leftover's own file "f" sits beside a mount one level down.
class MountedLeftover final
{
public:
    struct Case
    {
        const char *what;
        bool bind;
        bool atLeftover;
    };
    static QList<Case> cases();
    // The one of them that leaves the leftover itself an ordinary folder.
    static Case bindOneLevelDown();

    MountedLeftover(const QString &parent, const QString &outside, const Case &c);

    bool isMounted() const { return m_mount && m_mount->isMounted(); }
    QString reason() const { return m_mount ? m_mount->reason() : QStringLiteral("nothing mounted"); }
    const QString &path() const { return m_path; }
    // The file inside the mount.
    const QString &kept() const { return m_kept; }

private:
    QString m_path;
    QString m_kept;
    std::unique_ptr<SecondFileSystem> m_mount;
};
