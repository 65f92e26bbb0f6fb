#pragma once

#include <QString>

#include <memory>

class QProcess;

// Keeps the session from idling (screen saver, idle sleep) while held: the desktop's
// org.freedesktop.ScreenSaver.Inhibit on the session bus, else a systemd-inhibit child.
// Without either nothing is held and nothing fails. Lives on one thread (the GUI's).
class PowerHold final
{
public:
    enum class Method { none, screenSaver, systemdInhibit };

    PowerHold(QString applicationName, QString reason);
    PowerHold(const PowerHold &) = delete;
    PowerHold &operator=(const PowerHold &) = delete;
    ~PowerHold();

    // Takes the hold unless it is held already; answers how it is held.
    Method acquire();
    // Lets the hold go; safe to call when nothing is held.
    void release();

    bool isHeld() const { return m_method != Method::none; }
    Method method() const { return m_method; }

private:
    QString m_applicationName;
    QString m_reason;
    Method m_method = Method::none;
    uint m_cookie = 0;
    std::unique_ptr<QProcess> m_inhibitor;
};
