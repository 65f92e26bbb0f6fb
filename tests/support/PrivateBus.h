#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A dbus-daemon of the test's own, listening in a temporary folder; services it can activate
// (xfconfd, say) are found where the session bus finds them.
class PrivateBus final
{
public:
    PrivateBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address"), QStringLiteral("--address=unix:dir=") + m_folder.path()});
        m_daemon.start();
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }

    QDBusConnection connect(const QString &name)
    {
        const QString unique = name + QString::number(++s_counter);
        m_names.append(unique);
        return QDBusConnection::connectToBus(m_address, unique);
    }

private:
    static inline int s_counter = 0;
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};
