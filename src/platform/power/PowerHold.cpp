#include "platform/power/PowerHold.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

PowerHold::PowerHold(QString applicationName, QString reason)
    : m_applicationName(std::move(applicationName))
    , m_reason(std::move(reason))
{ }

PowerHold::~PowerHold()
{
    release();
}

PowerHold::Method PowerHold::acquire()
{
    if (m_method != Method::none)
        return m_method;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface screenSaver(screenSaverService, screenSaverPath, screenSaverService, bus);
        if (screenSaver.isValid()) {
            const QDBusReply<uint> reply = screenSaver.call(QStringLiteral("Inhibit"), m_applicationName, m_reason);
            if (reply.isValid()) {
                m_cookie = reply.value();
                m_method = Method::screenSaver;
                return m_method;
            }
        }
    }

    const QString inhibit = QStandardPaths::findExecutable(QStringLiteral("systemd-inhibit"));
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (inhibit.isEmpty() || shell.isEmpty())
        return m_method;
    // The command under the hold says "held" once logind has granted it, then reads our pipe:
    // closing it (or our exit) ends the child and the hold. A refusal ends systemd-inhibit
    // without a word on standard output.
    auto process = std::make_unique<QProcess>();
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(inhibit,
        {QStringLiteral("--what=idle:sleep"), QStringLiteral("--who=") + m_applicationName,
            QStringLiteral("--why=") + m_reason, QStringLiteral("--mode=block"), shell, QStringLiteral("-c"),
            QStringLiteral("echo held && exec cat >/dev/null")});
    if (!process->waitForStarted(2000))
        return m_method;
    while (!process->canReadLine() && process->waitForReadyRead(5000)) { }
    if (process->readLine().trimmed() != "held") {
        process->kill();
        process->waitForFinished(1000);
        return m_method;
    }
    m_inhibitor = std::move(process);
    m_method = Method::systemdInhibit;
    return m_method;
}

void PowerHold::release()
{
    if (m_method == Method::screenSaver) {
        QDBusInterface screenSaver(
            screenSaverService, screenSaverPath, screenSaverService, QDBusConnection::sessionBus());
        if (screenSaver.isValid())
            screenSaver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), m_cookie);
    } else if (m_inhibitor) {
        m_inhibitor->closeWriteChannel();
        if (!m_inhibitor->waitForFinished(1000)) {
            m_inhibitor->kill();
            m_inhibitor->waitForFinished(1000);
        }
        m_inhibitor.reset();
    }
    m_cookie = 0;
    m_method = Method::none;
}
