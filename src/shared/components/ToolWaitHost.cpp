/*
 * Switches a screen between working and waiting. `toolWaiting` compares the new state with
 * `m_active`, updates overlay, focus and content, and only then announces a change through a
 * property, a signal and an event sent to each ancestor. Static helpers search a widget tree for
 * hosts and read the same flag.
 */
#include "shared/components/ToolWaitHost.h"

#include <QApplication>
#include <QGridLayout>

#include <algorithm>

#include "shared/components/ToolWaitOverlay.h"

ToolWaitHost::ToolWaitHost(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_overlay(new ToolWaitOverlay(this))
{
    setObjectName(QStringLiteral("tool-wait-host"));
    setProperty("toolWaiting", false);
    // Content and overlay share one cell; the overlay, added last, lies on top.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content, 0, 0);
    layout->addWidget(m_overlay, 0, 0);
    m_overlay->hide();
}

void ToolWaitHost::toolWaiting(bool active, const ToolWaitRequest &request)
{
    // Both flags are read before `m_active` is overwritten. Progress updates during a wait leave
    // them false, so they refresh the overlay without touching the content or notifying anyone.
    const bool started = active && !m_active;
    const bool changed = active != m_active;
    m_active = active;
    if (active) {
        m_overlay->setRequest(request);
        m_overlay->show();
        m_overlay->raise();
    } else {
        m_overlay->hide();
        // An empty request releases the old cancel action and whatever it holds.
        m_overlay->setRequest({});
    }
    // Focus goes before the content is disabled, so Qt does not hand it to the next control.
    if (started && isVisible())
        dropFocus();
    // The attribute marks only an explicit disable, so content greyed out through a disabled
    // parent is recorded as enabled.
    if (m_content && changed) {
        // Content the screen had disabled itself stays disabled after the wait.
        if (active)
            m_contentWasEnabled = !m_content->testAttribute(Qt::WA_ForceDisabled);
        m_content->setEnabled(active ? false : m_contentWasEnabled);
    }
    if (changed) {
        setProperty("toolWaiting", active);
        emit waitingChanged(active);
        QEvent notice(waitingChangedEventType());
        for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
            QCoreApplication::sendEvent(ancestor, &notice);
    }
}

bool ToolWaitHost::anyWaiting(const QWidget *screen)
{
    if (!screen)
        return false;
    const QList<ToolWaitHost *> hosts = screen->findChildren<ToolWaitHost *>();
    return std::any_of(hosts.begin(), hosts.end(), [](const ToolWaitHost *host) { return host->isWaiting(); });
}

void ToolWaitHost::hideWhileWaiting(QWidget *button, QWidget *screen)
{
    // Only hosts present now are connected, so the screen must be built first. `button` as context
    // ends the connections with it, and the guard turns null if the screen goes.
    const QList<ToolWaitHost *> hosts = screen->findChildren<ToolWaitHost *>();
    QPointer<QWidget> guarded(screen);
    auto update = [button, guarded] { button->setVisible(!anyWaiting(guarded)); };
    for (ToolWaitHost *host : hosts)
        connect(host, &ToolWaitHost::waitingChanged, button, update);
    update();
}

QEvent::Type ToolWaitHost::waitingChangedEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void ToolWaitHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A wait begun while hidden skipped the focus step, so it is done here.
    if (m_active)
        dropFocus();
}

void ToolWaitHost::dropFocus()
{
    QWidget *focus = QApplication::focusWidget();
    // Focus in another window is left alone.
    if (focus && focus->window() == window())
        focus->clearFocus();
}

#include "moc_ToolWaitHost.cpp"
