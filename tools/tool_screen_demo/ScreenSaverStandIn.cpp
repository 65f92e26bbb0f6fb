// Serves org.freedesktop.ScreenSaver on the session bus until killed, so a screenshot session
// without a desktop can hold keep-awake mode. Inhibit hands out increasing cookies.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

// Answers calls to the screen saver object directly from the raw D-Bus messages, without slots or
// an adaptor. Its single piece of state is the last cookie handed out; it keeps no record of who
// holds one.
class ScreenSaver final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override
    {
        // Describes the interface to clients that ask for it. In the signatures "s" is a string
        // and "u" an unsigned 32-bit number, which the type of the cookie has to match.
        return QStringLiteral(R"(<interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface>
)");
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false tells Qt that the message was not handled here.
        if (message.interface() != QLatin1String("org.freedesktop.ScreenSaver"))
            return false;
        // The counter is raised before use, so the first caller gets 1 and the second 2. Any other
        // member, UnInhibit included, gets an empty reply, and the cookie passed in is not
        // checked.
        connection.send(message.member() == QLatin1String("Inhibit")
                ? message.createReply(QVariant::fromValue(++m_cookie))
                : message.createReply());
        return true;
    }

private:
    uint m_cookie = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ScreenSaver screenSaver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name is claimed, so a client that sees the name appear
    // finds the object already there.
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver)
        || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "screen_saver_standin: no session bus or the name is taken\n");
        return 1;
    }
    return application.exec();
}
