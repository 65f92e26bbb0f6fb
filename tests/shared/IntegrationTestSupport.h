#pragma once

// Shared by the plug-in, quit guard and helper bridge tests.
#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "platform/desktop/AppBundleLayout.h"

namespace IntegrationTest {

// The real plug-in's folder in this build and the folder of a plug-in that fails the interface check.
inline QString plugInsPath()
{
    return qEnvironmentVariable("ORVANTA_PLUGIN_DIR");
}
inline QString wrongInterfacePlugInsPath()
{
    return qEnvironmentVariable("ORVANTA_WRONG_PLUGIN_DIR");
}

// Exit code of the event loop when nothing else ended it.
constexpr int watchdogExitCode = 99;

// Runs the application's event loop, starting with `scenario`, until something
// ends it; returns the loop's exit code. A watchdog ends it after a minute.
inline int runApplication(const std::function<void()> &scenario)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(watchdogExitCode); });
    watchdog.start(60'000);
    QTimer::singleShot(0, qApp, scenario);
    return QApplication::exec();
}

// What a quit prompt showed.
struct Prompt
{
    QString title;
    QString message;
    QString stay;
    QString quit;
};

// While alive, answers every quit prompt that shows up by clicking the button
// with the object name `button`, after calling `beforeClick`.
class PromptAnswerer final : public QObject
{
public:
    explicit PromptAnswerer(QString button, std::function<void()> beforeClick = {})
        : m_button(std::move(button))
        , m_beforeClick(std::move(beforeClick))
    {
        connect(&m_poll, &QTimer::timeout, this, &PromptAnswerer::answer);
        m_poll.start(20);
    }

    const QList<Prompt> &prompts() const { return m_prompts; }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->objectName() != QLatin1String("halvicor-quit-prompt"))
            return;
        auto *stay = box->findChild<QPushButton *>(QStringLiteral("halvicor-quit-stay"));
        auto *quit = box->findChild<QPushButton *>(QStringLiteral("halvicor-quit-confirm"));
        m_prompts.append(
            {box->text(), box->informativeText(), stay ? stay->text() : QString(), quit ? quit->text() : QString()});
        if (m_beforeClick)
            m_beforeClick();
        if (auto *button = box->findChild<QPushButton *>(m_button))
            button->click();
    }

    QString m_button;
    std::function<void()> m_beforeClick;
    QTimer m_poll;
    QList<Prompt> m_prompts;
};

// Stands in for a running menu-bar helper on its per-user socket: accepts the current user
// only and reads bounded lines.
class HelperSocket final : public QObject
{
public:
    HelperSocket()
    {
        QLocalServer::removeServer(AppBundleLayout::menuBarHelperSocketName());
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        EXPECT_TRUE(m_server.listen(AppBundleLayout::menuBarHelperSocketName()));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    while (socket->canReadLine())
                        lines << QString::fromUtf8(socket->readLine(AppBundleLayout::menuBarHelperMaxMessageBytes))
                                     .trimmed();
                });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QStringList lines;

private:
    QLocalServer m_server;
};

inline const QString stayButton = QStringLiteral("halvicor-quit-stay");
inline const QString confirmButton = QStringLiteral("halvicor-quit-confirm");

} // namespace IntegrationTest
