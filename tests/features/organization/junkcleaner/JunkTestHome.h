#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "features/organization/junkcleaner/JunkEnvironment.h"

// A home of user "alice" made by the test, with system cache and log folders of its own.
class JunkTestHome final
{
public:
    JunkTestHome();

    QString root() const { return m_root.path(); }
    QString home() const;
    QString path(const QString &relative) const;
    JunkEnvironment environment() const;

    // A file of `size` bytes written out (so it occupies whole blocks on disk).
    QString write(const QString &relative, qint64 size = 10) const;
    // A file of length `size` with nothing allocated: its size on disk is its length.
    QString truncated(const QString &relative, qint64 size) const;
    QString folder(const QString &relative) const;

    bool runsAsRoot = false;

private:
    QTemporaryDir m_root;
};

// A copy of /bin/sleep running under `name` from a folder of the test's own.
class RunningProbe final
{
public:
    explicit RunningProbe(const QString &name);
    ~RunningProbe();
    bool isRunning() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};
