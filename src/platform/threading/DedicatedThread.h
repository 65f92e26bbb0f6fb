#pragma once

#include <QObject>
#include <QString>
#include <QThread>

class QAbstractEventDispatcher;

// A thread of its own with an event loop, for objects that must stay on one thread for as long as
// they live and answer at once however busy the GUI thread is: a server's sockets, a camera's
// frames. Short jobs go through BackgroundCall instead. Used from the thread that made it.
// Header only: the camera module links Qt alone.
class DedicatedThread final
{
public:
    explicit DedicatedThread(const QString &name) { m_thread.setObjectName(name); }
    // Stops the thread.
    ~DedicatedThread() { stop(); }
    DedicatedThread(const DedicatedThread &) = delete;
    DedicatedThread &operator=(const DedicatedThread &) = delete;

    // Before `start`: the loop runs on `dispatcher`, which the thread takes over.
    void setEventDispatcher(QAbstractEventDispatcher *dispatcher) { m_thread.setEventDispatcher(dispatcher); }
    // Moves `object` (without a parent) onto the thread, which deletes it there as it ends.
    void adopt(QObject *object)
    {
        object->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, object, &QObject::deleteLater);
    }
    // Moves `object`, which its owner keeps, onto the thread.
    void host(QObject &object) { object.moveToThread(&m_thread); }

    void start() { m_thread.start(); }
    bool isRunning() const { return m_thread.isRunning(); }
    // Ends the loop and waits for the thread; nothing when it is not running.
    void stop()
    {
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
};
