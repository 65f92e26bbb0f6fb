#pragma once

#include <functional>

class QButtonGroup;
class QObject;

// Calls `chosen` with a segment's id each time a segment of `group` becomes checked, whichever way it
// happens: a click, the arrow keys or space, an accessibility toggle action, or code. Handlers must
// therefore ignore a choice that is already the current one.
void onSegmentChosen(QButtonGroup *group, QObject *context, std::function<void(int id)> chosen);
