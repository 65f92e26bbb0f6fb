/*
 * Keeps a pile of screens in a stacked layout and shows the newest. The static functions walk up
 * from a widget to the nearest stack and push there. A push records the focused control, wraps the
 * screen in a frame and raises it; a pop undoes these steps. The screen and frame lists stay
 * equally long and the opener list one shorter: a root with two pushed screens gives 3, 3 and 2.
 */
#include "shared/components/ToolNavigationStack.h"

#include <utility>

#include <QApplication>
#include <QStackedLayout>

#include "core/services/files/ToolInputHandoff.h"
#include "shared/components/ToolWaitHost.h"

ToolNavigationStack::ToolNavigationStack(QWidget *root, QWidget *parent, Frame frame, Router router)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
    , m_frame(std::move(frame))
    , m_router(std::move(router))
{
    setObjectName(QStringLiteral("tool-navigation-stack"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    root->setParent(this);
    m_layout->addWidget(root);
    m_screens.append(root);
    // The root is its own frame and gets no opener, as pop leaves it in place.
    m_frames.append(root);
}

namespace {

ToolNavigationStack *nearestNavigationStack(QWidget *from)
{
    for (QWidget *widget = from; widget; widget = widget->parentWidget()) {
        if (auto *stack = qobject_cast<ToolNavigationStack *>(widget))
            return stack;
    }
    return nullptr;
}

} // namespace

bool ToolNavigationStack::push(QWidget *from, QWidget *screen)
{
    if (ToolNavigationStack *stack = nearestNavigationStack(from)) {
        stack->push(screen);
        return true;
    }
    delete screen;
    return false;
}

bool ToolNavigationStack::pushTool(QWidget *from, const QString &toolID, const QStringList &inputs)
{
    ToolNavigationStack *stack = nearestNavigationStack(from);
    if (!stack || !stack->m_router)
        return false;
    ToolInputHandoff &handoff = ToolInputHandoff::shared();
    handoff.stage(inputs, toolID);
    QWidget *screen = stack->m_router(toolID, stack);
    // A screen that took nothing leaves no input for a later one.
    handoff.consumeInput(toolID);
    // Checked after the handoff is emptied, so a tool the router builds no screen for leaves no
    // input staged either.
    if (!screen)
        return false;
    stack->push(screen);
    return true;
}

void ToolNavigationStack::push(QWidget *screen)
{
    QWidget *focused = QApplication::focusWidget();
    // An entry is added even when no control here has the focus, because pop takes one for each
    // screen.
    m_openers.append(focused && isAncestorOf(focused) ? focused : nullptr);
    QWidget *frame = m_frame ? m_frame(screen, this) : screen;
    frame->setParent(this);
    m_screens.append(screen);
    m_frames.append(frame);
    m_layout->addWidget(frame);
    m_layout->setCurrentWidget(frame);
    Q_EMIT depthChanged(depth());
}

bool ToolNavigationStack::pop()
{
    if (m_frames.size() < 2 || ToolWaitHost::anyWaiting(m_frames.last()))
        return false;
    QWidget *frame = m_frames.takeLast();
    m_screens.removeLast();
    const QPointer<QWidget> opener = m_openers.takeLast();
    m_layout->removeWidget(frame);
    // The screen below has to show first, or its control would fail the visibility check and not
    // get the focus back.
    m_layout->setCurrentWidget(m_frames.last());
    if (opener && opener->isVisible() && opener->isEnabled())
        opener->setFocus(Qt::OtherFocusReason);
    // Later: the request may come from inside the screen.
    frame->hide();
    frame->deleteLater();
    Q_EMIT depthChanged(depth());
    return true;
}

int ToolNavigationStack::depth() const
{
    return int(m_screens.size());
}

QWidget *ToolNavigationStack::top() const
{
    return m_screens.last();
}

#include "moc_ToolNavigationStack.cpp"
