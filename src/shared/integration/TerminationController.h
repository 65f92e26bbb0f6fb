#pragma once

#include <QObject>
#include <QPointer>

#include "core/integration/TerminationControllerAPI.h"
#include "core/integration/TerminationDelegate.h"

class QAction;
class QCoreApplication;
class QSessionManager;

// The one path by which the application quits: the Quit action, closing a
// guarded window, the quit URL (through the plug-in) and the end of the desktop
// session all ask the delegate first. With no delegate the answer is "now".
// Termination signals end it through here without asking.
// A direct child of the application object; GUI thread only.
class TerminationController final : public QObject, public TerminationControllerAPI
{
    Q_OBJECT
    Q_INTERFACES(TerminationControllerAPI)

public:
    explicit TerminationController(QCoreApplication &application);
    ~TerminationController() override;

    // The controller of the running application, or null before one exists.
    static TerminationController *find();

    QObject *delegate() const override { return m_delegate; }
    void setDelegate(QObject *delegate) override;
    void requestTermination() override;
    void replyToApplicationShouldTerminate(bool shouldTerminate) override;
    // The system ends the application (a termination signal): nobody can be asked, so it ends
    // now, leaving the event loop as a confirmed quit does.
    void terminateWithoutAsking();

    // True once the application has decided to quit.
    bool isTerminating() const { return m_terminating; }
    // True while a delegate that answered "later" has not replied yet.
    bool isReplyPending() const { return m_replyPending; }

    // Close events of `window` are refused and become a termination request.
    void guardWindow(QObject &window);
    // "Quit" with Ctrl+Q, bound to requestTermination(); owned by `parent`.
    QAction *createQuitAction(QObject *parent);

Q_SIGNALS:
    // Emitted once, right before the event loop is left.
    void terminating();
    // A termination request ended with the application still running.
    void terminationCancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TerminateReply askDelegate();
    void terminateNow();
    void commitData(QSessionManager &manager);

    QPointer<QObject> m_delegate;
    bool m_asking = false;
    bool m_replyPending = false;
    bool m_terminating = false;
};
