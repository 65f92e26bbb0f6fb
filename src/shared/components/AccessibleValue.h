#pragma once

#include <QString>

class QWidget;

// A value that screen readers speak for a widget (a zoom, a count), announced when it changes
// (as the widget's description, unless it has one of its own).
// The widget is presented as a graphic. Set it first in the widget's constructor.
namespace AccessibleValue {

void set(QWidget *widget, const QString &value);

} // namespace AccessibleValue
