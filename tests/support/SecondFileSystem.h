#pragma once

#include <QString>

// A real second file system for tests: a small tmpfs mounted at an existing folder, seen only by
// the calling thread (it gets a private mount namespace, and its own back when this goes).
// With `boundFrom`, that folder is bind-mounted there instead: a second mount of the same file
// system, with the same device number. Needs the right to mount; without it nothing is
// mounted and `reason()` says why, for a skip.
class SecondFileSystem final
{
public:
    explicit SecondFileSystem(const QString &folder, const QString &boundFrom = {});
    ~SecondFileSystem();
    SecondFileSystem(const SecondFileSystem &) = delete;
    SecondFileSystem &operator=(const SecondFileSystem &) = delete;

    bool isMounted() const { return m_mounted && m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

private:
    QString m_folder;
    int m_savedNamespace = -1;
    bool m_ownNamespace = false;
    bool m_mounted = false;
    QString m_reason;
};
