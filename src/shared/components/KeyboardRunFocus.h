#pragma once

#include <QString>

class QWidget;

// The focus a run's button loses as the run starts (the button is disabled, hidden or made again)
// goes to the run's result once it shows, when the button had the focus as it was pressed.
namespace KeyboardRunFocus {

// A run starts from `button`: remembered when `button` has the focus, else a run its window
// waited for is forgotten.
void begin(QWidget *button);

// Whether a run of `window` started from a focused button waits for its result.
bool isWaiting(const QWidget *window);

// The result `result` of the waiting run of its window takes the focus: its first named control
// in the order it shows them, else `result` itself, named `name`. False, and the run still waits,
// while `result` is hidden or disabled; false when no run of its window waits.
bool giveTo(QWidget *result, const QString &name = {});

// As giveTo, now or once `result` shows and is enabled, while the run still waits.
void offerTo(QWidget *result, const QString &name = {});

// A run starts from the focused button when it is inside `going` (a part the screen hides or
// makes again as the run starts).
void beginIfFocusIn(QWidget *going);

} // namespace KeyboardRunFocus
