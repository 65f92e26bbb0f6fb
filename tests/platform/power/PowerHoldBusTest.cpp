// The keep-awake hold on a private session bus where the test serves the screen saver.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/power/PowerHold.h"
#include "support/PrivateBus.h"
#include "support/TestEnvironment.h"

namespace {

// org.freedesktop.ScreenSaver: records each call and hands out cookie 7. It answers from a
// thread of its own, since the hold waits for its reply.
class ScreenSaver final : public QDBusVirtualObject
{
public:
    // Called from the test's thread while the server thread may be appending, so the list is
    // copied under the lock.
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString &) const override
    {
        return QStringLiteral(R"(<interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface>
)");
    }

    // Runs on the server's thread. Returning false leaves the message unhandled, and Qt then
    // answers the caller with an error.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.ScreenSaver"))
            return false;
        // Each call becomes one line of its method name and arguments, such as "UnInhibit|7", so a
        // test can compare names, values and order at once.
        QStringList call {message.member()};
        for (const QVariant &argument : message.arguments())
            call << argument.toString();
        {
            // The call is recorded before its reply is sent, so a caller that has its reply can
            // rely on the record being there. The lock is dropped before sending.
            QMutexLocker lock(&m_mutex);
            m_calls << call.join(QLatin1Char('|'));
        }
        // The cookie must be a uint to travel as the D-Bus type "u" that the introspection
        // declares; a plain 7 would go out as a signed "i".
        connection.send(message.member() == QLatin1String("Inhibit") ? message.createReply(QVariant::fromValue(uint(7)))
                                                                     : message.createReply());
        return true;
    }

private:
    // Mutable so that the const calls() can lock it.
    mutable QMutex m_mutex;
    QStringList m_calls;
};

} // namespace

TEST(PowerHoldBus, InhibitsWithTheProductsNameAndUninhibitsItsCookie)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon is a test package";
    const QString address = bus.address();
    // The hold speaks to the session bus: this test's own, set before its first use.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QThread serverThread;
    serverThread.start();
    ScreenSaver server;
    // From here on the messages are handled in the server thread's event loop. Served from the
    // test's thread, the blocking acquire() would wait for an answer that the same thread had to
    // give.
    server.moveToThread(&serverThread);
    {
        // The block makes the hold and this connection go away while the server thread is still
        // running.
        QDBusConnection serving = bus.connect(QStringLiteral("screensaver-server"));
        ASSERT_TRUE(serving.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &server));
        ASSERT_TRUE(serving.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        PowerHold hold(QStringLiteral("Orvanta"), QStringLiteral("Orvanta Caffeine Mode Active"));
        EXPECT_EQ(hold.acquire(), PowerHold::Method::screenSaver);
        hold.release();
        // UnInhibit may be recorded only after release() has returned, so the test polls for the
        // second call before comparing the list.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.calls().size() == 2; }, TestEnvironment::eventWaitMs));
        EXPECT_EQ(server.calls(),
            (QStringList {
                QStringLiteral("Inhibit|Orvanta|Orvanta Caffeine Mode Active"), QStringLiteral("UnInhibit|7")}));
        // Unregistered before the thread stops, so no later message is directed at an object whose
        // event loop has ended.
        serving.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
    serverThread.quit();
    // A QThread must not be destroyed while it runs, and the server object is destroyed at the end
    // of the test, so the thread has to be finished first.
    serverThread.wait();
}
