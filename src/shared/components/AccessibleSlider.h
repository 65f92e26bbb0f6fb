#pragma once

#include <QString>

#include <functional>

class QSlider;

// A slider as a screen reader reads it when its steps are not what the screen shows: its value
// runs from `low` to `high` over the slider's range, and `text` gives that value as the label
// beside it writes it ("9%"). Call once, as the slider is made, before its interface is asked.
namespace AccessibleSlider {

void show(QSlider *slider, double low, double high, std::function<QString(double)> text);

} // namespace AccessibleSlider
