/*
 * Carries keyboard focus from a pressed button to the result of its run through one record of the
 * waiting window. begin fills the record, giveTo empties it once a result is ready, and offerTo
 * leaves a watch on a result that is not ready yet. The record is plain shared state with no lock,
 * and it holds one window at a time, so a later run in another window replaces it.
 */
#include "shared/components/KeyboardRunFocus.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "shared/components/TabOrder.h"

namespace {

struct WaitingRun
{
    // Becomes null when the window is destroyed, which ends the wait.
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
    // Falls back to the name the accessibility interface derives, such as a push button's own
    // text.
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    return node && !node->text(QAccessible::Name).trimmed().isEmpty();
}

// Offers the focus to a result again as it shows or is enabled, until it takes it or the run
// stops waiting.
class KeyboardRunResultWatch final : public QObject
{
public:
    KeyboardRunResultWatch(QWidget *result, const QString &name)
        : QObject(result)
        , m_result(result)
        , m_name(name)
    {
        setObjectName(QStringLiteral("keyboard-run-result-watch"));
        result->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued, so the retry runs after the result has handled the event, not in the middle of
        // it.
        if (watched == m_result && (event->type() == QEvent::Show || event->type() == QEvent::EnabledChange))
            QMetaObject::invokeMethod(this, &KeyboardRunResultWatch::retry, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void retry()
    {
        if (!KeyboardRunFocus::isWaiting(m_result->window()) || KeyboardRunFocus::giveTo(m_result, m_name))
            deleteLater();
    }

    // The watch is a child of this widget and dies with it, so the pointer cannot dangle.
    QWidget *m_result;
    QString m_name;
};

} // namespace

namespace KeyboardRunFocus {

void begin(QWidget *button)
{
    if (!button)
        return;
    // A press without focus forgets only a wait of the same window; another window's wait stays.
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
    // Emptied before the focus moves, so code reacting to the focus change finds no run waiting.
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

void offerTo(QWidget *result, const QString &name)
{
    if (!result || giveTo(result, name) || !isWaiting(result->window()))
        return;
    // One watch per result is enough; while it exists, a later offer with another name keeps the
    // first name.
    if (!result->findChild<QObject *>(QStringLiteral("keyboard-run-result-watch"), Qt::FindDirectChildrenOnly))
        new KeyboardRunResultWatch(result, name);
}

void beginIfFocusIn(QWidget *going)
{
    QWidget *focus = QApplication::focusWidget();
    if (going && focus && qobject_cast<QAbstractButton *>(focus) && (focus == going || going->isAncestorOf(focus)))
        begin(focus);
}

} // namespace KeyboardRunFocus
