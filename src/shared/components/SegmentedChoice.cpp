/*
 * Turns a button group's toggle signals into one call per newly checked segment.
 */
#include "shared/components/SegmentedChoice.h"

#include <QButtonGroup>

void onSegmentChosen(QButtonGroup *group, QObject *context, std::function<void(int id)> chosen)
{
    QObject::connect(group, &QButtonGroup::idToggled, context, [chosen = std::move(chosen)](int id, bool checked) {
        // In an exclusive group a change toggles two buttons, the old one off and the new one on;
        // only the second counts.
        if (checked)
            chosen(id);
    });
}
