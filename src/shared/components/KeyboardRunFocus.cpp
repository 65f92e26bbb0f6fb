#include "shared/components/KeyboardRunFocus.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include "shared/components/TabOrder.h"

namespace {

struct WaitingRun
{
    QPointer<QWidget> window;
};

WaitingRun &waitingRun()
{
    static WaitingRun run;
    return run;
}

bool isNamed(QWidget *widget)
{
    if (!widget->accessibleName().trimmed().isEmpty())
        return true;
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    return node && !node->text(QAccessible::Name).trimmed().isEmpty();
}

} // namespace

namespace KeyboardRunFocus {

void begin(QWidget *button)
{
    if (!button)
        return;
    if (button->hasFocus())
        waitingRun().window = button->window();
    else if (waitingRun().window == button->window())
        waitingRun().window = nullptr;
}

bool isWaiting(const QWidget *window)
{
    return window && waitingRun().window == window;
}

bool giveTo(QWidget *result, const QString &name)
{
    if (!result || !isWaiting(result->window()) || !result->isVisible() || !result->isEnabled())
        return false;
    waitingRun().window = nullptr;
    for (QWidget *stop : TabOrder::inLayoutOrder(result)) {
        if (stop != result && stop->isVisible() && stop->isEnabled() && isNamed(stop)) {
            stop->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (!name.isEmpty())
        result->setAccessibleName(name);
    result->setFocusPolicy(Qt::TabFocus);
    result->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace KeyboardRunFocus
