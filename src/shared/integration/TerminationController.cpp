/*
 * Settles whether the application may quit and then ends the event loop with exit code 0. Requests
 * meet in requestTermination(), which asks the delegate; a "later" stays open until
 * replyToApplicationShouldTerminate() resolves it. The session's end is handled apart in
 * commitData(), because there a refusal has to be passed on to the session manager. Once
 * m_terminating is set, further requests and replies do nothing and guarded windows close
 * normally.
 */
#include "shared/integration/TerminationController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScopeGuard>
#include <QSessionManager>

#include "core/localization/AppLocalization.h"

TerminationController::TerminationController(QCoreApplication &application)
    : QObject(&application)
{
    // find() searches the application's direct children for this name and type, so the name and
    // the parent given above must both stay as they are.
    setObjectName(QString(TerminationControllerAPI::objectName));
    if (auto *gui = qobject_cast<QGuiApplication *>(&application)) {
        // The application ends only through here, not because its last window closed.
        QGuiApplication::setQuitOnLastWindowClosed(false);
#ifndef QT_NO_SESSIONMANAGER
        // Direct, because the manager passed along is usable only during the emission.
        connect(
            gui, &QGuiApplication::commitDataRequest, this, &TerminationController::commitData, Qt::DirectConnection);
#else
        Q_UNUSED(gui);
#endif
    }
    // However the event loop ends, windows closing afterwards are no longer guarded.
    connect(&application, &QCoreApplication::aboutToQuit, this, [this] { m_terminating = true; });
}

TerminationController::~TerminationController() = default;

TerminationController *TerminationController::find()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    return application->findChild<TerminationController *>(
        QString(TerminationControllerAPI::objectName), Qt::FindDirectChildrenOnly);
}

void TerminationController::setDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

TerminateReply TerminationController::askDelegate()
{
    // Marks the time in which the delegate may run a nested event loop for its prompt; requests
    // arriving from there are dropped by requestTermination() and commitData().
    m_asking = true;
    const auto done = qScopeGuard([this] { m_asking = false; });
    auto *delegate = qobject_cast<TerminationDelegate *>(m_delegate.data());
    return delegate ? delegate->applicationShouldTerminate() : TerminateReply::now;
}

void TerminationController::requestTermination()
{
    // A request while the delegate is still deciding (its prompt is open) is the same request.
    if (m_terminating || m_asking)
        return;
    switch (askDelegate()) {
    case TerminateReply::now:
        terminateNow();
        break;
    case TerminateReply::later:
        m_replyPending = true;
        break;
    case TerminateReply::cancel:
        Q_EMIT terminationCancelled();
        break;
    }
}

void TerminationController::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (!m_replyPending || m_terminating)
        return;
    // Cleared before acting, so a second reply to the same question finds nothing pending and is
    // ignored.
    m_replyPending = false;
    if (shouldTerminate)
        terminateNow();
    else
        Q_EMIT terminationCancelled();
}

void TerminationController::terminateWithoutAsking()
{
    terminateNow();
}

void TerminationController::terminateNow()
{
    if (m_terminating)
        return;
    m_terminating = true;
    m_replyPending = false;
    Q_EMIT terminating();
    // Only tells the event loop to return; the code after this call still runs, and receivers of
    // terminating() have already finished by now.
    QCoreApplication::exit(0);
}

void TerminationController::guardWindow(QObject &window)
{
    window.installEventFilter(this);
}

bool TerminationController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && !m_terminating) {
        // Both steps are needed: ignore() reports the close as refused to its sender, and
        // returning true keeps the window's own handler from accepting it.
        event->ignore();
        // Deferred to the event loop, so no prompt opens while the window is still in the middle
        // of its close event.
        QMetaObject::invokeMethod(this, &TerminationController::requestTermination, Qt::QueuedConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QAction *TerminationController::createQuitAction(QObject *parent)
{
    auto *action = new QAction(AppLocalization::string(QStringLiteral("app.menu.quit")), parent);
    action->setObjectName(QStringLiteral("quit-action"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    action->setMenuRole(QAction::QuitRole);
    connect(action, &QAction::triggered, this, &TerminationController::requestTermination);
    return action;
}

#ifndef QT_NO_SESSIONMANAGER
void TerminationController::commitData(QSessionManager &manager)
{
    if (m_terminating || m_asking)
        return;
    // Without leave to show the prompt, the session ends as the desktop decides.
    if (!manager.allowsInteraction())
        return;
    const TerminateReply reply = askDelegate();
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
    // Not cancelling is the consent; the event loop is not left from here.
    case TerminateReply::now:
        break;
    }
}
#endif

#include "moc_TerminationController.cpp"
