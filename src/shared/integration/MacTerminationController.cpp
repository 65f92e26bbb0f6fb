/*
 * Turns requests to quit into one decision: the delegate is asked, and its answer either leaves
 * the event loop, waits for a later reply or keeps the application running. The Quit action and
 * the refused close events of guarded windows both lead to requestTermination(), while the end of
 * a desktop session goes through commitData(). Three flags tie the paths together: m_asking while
 * the delegate decides, m_replyPending after it answered "later", and m_terminating once quitting
 * is settled, which nothing here clears again.
 */
#include "shared/integration/MacTerminationController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScopeGuard>
#include <QSessionManager>

#include "core/localization/AppLocalization.h"

MacTerminationController::MacTerminationController(QCoreApplication &application)
    : QObject(&application)
{
    setObjectName(QString(TerminationControllerAPI::objectName));
    if (auto *gui = qobject_cast<QGuiApplication *>(&application)) {
        // The application ends only through here, not because its last window closed.
        QGuiApplication::setQuitOnLastWindowClosed(false);
#ifndef QT_NO_SESSIONMANAGER
        // The session manager may be used only while this signal is being delivered, so the slot
        // has to run inside the emission.
        connect(gui, &QGuiApplication::commitDataRequest, this, &MacTerminationController::commitData,
            Qt::DirectConnection);
#else
        Q_UNUSED(gui);
#endif
    }
    // However the event loop ends, windows closing afterwards are no longer guarded.
    connect(&application, &QCoreApplication::aboutToQuit, this, [this] { m_terminating = true; });
}

MacTerminationController::~MacTerminationController() = default;

MacTerminationController *MacTerminationController::find()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    return application->findChild<MacTerminationController *>(
        QString(TerminationControllerAPI::objectName), Qt::FindDirectChildrenOnly);
}

void MacTerminationController::setDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

TerminateReply MacTerminationController::askDelegate()
{
    m_asking = true;
    // Resets the flag on every way out, an exception from the delegate included; left set, it
    // would make requestTermination() ignore every later request.
    const auto done = qScopeGuard([this] { m_asking = false; });
    // The cast gives null both for a missing delegate and for an object without the interface, so
    // either case answers "now".
    auto *delegate = qobject_cast<TerminationDelegate *>(m_delegate.data());
    return delegate ? delegate->applicationShouldTerminate() : TerminateReply::now;
}

void MacTerminationController::requestTermination()
{
    // A request while the delegate is still deciding (its prompt is open) is the same request.
    if (m_terminating || m_asking)
        return;
    switch (askDelegate()) {
    case TerminateReply::now:
        terminateNow();
        break;
    case TerminateReply::later:
        // Nothing quits yet; replyToApplicationShouldTerminate() acts only while this flag is set
        // and drops a reply nobody waits for.
        m_replyPending = true;
        break;
    case TerminateReply::cancel:
        Q_EMIT terminationCancelled();
        break;
    }
}

void MacTerminationController::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (!m_replyPending || m_terminating)
        return;
    m_replyPending = false;
    if (shouldTerminate)
        terminateNow();
    else
        Q_EMIT terminationCancelled();
}

void MacTerminationController::terminateWithoutAsking()
{
    terminateNow();
}

void MacTerminationController::terminateNow()
{
    if (m_terminating)
        return;
    // Set before the signal goes out, so windows closed by its receivers pass eventFilter() and a
    // nested call returns at the check above.
    m_terminating = true;
    m_replyPending = false;
    Q_EMIT terminating();
    QCoreApplication::exit(0);
}

void MacTerminationController::guardWindow(QObject &window)
{
    window.installEventFilter(this);
}

bool MacTerminationController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && !m_terminating) {
        event->ignore();
        // Queued, so the delegate and any prompt it opens run after the close event has been
        // handled, not inside its delivery.
        QMetaObject::invokeMethod(this, &MacTerminationController::requestTermination, Qt::QueuedConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QAction *MacTerminationController::createQuitAction(QObject *parent)
{
    auto *action = new QAction(AppLocalization::string(QStringLiteral("app.menu.quit")), parent);
    action->setObjectName(QStringLiteral("quit-action"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    action->setMenuRole(QAction::QuitRole);
    connect(action, &QAction::triggered, this, &MacTerminationController::requestTermination);
    return action;
}

#ifndef QT_NO_SESSIONMANAGER
void MacTerminationController::commitData(QSessionManager &manager)
{
    if (m_terminating || m_asking)
        return;
    // Without leave to show the prompt, the session ends as the desktop decides.
    if (!manager.allowsInteraction())
        return;
    const TerminateReply reply = askDelegate();
    // Gives back the leave to interact that allowsInteraction() obtained, so that the session
    // manager can let other applications talk to the user.
    manager.release();
    switch (reply) {
    case TerminateReply::cancel:
        manager.cancel();
        Q_EMIT terminationCancelled();
        break;
    case TerminateReply::later:
        // The session goes on; the application quits once the delegate replies.
        m_replyPending = true;
        break;
    case TerminateReply::now:
        break;
    }
}
#endif

#include "moc_MacTerminationController.cpp"
