#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/enhancement/portraitstudio/PortraitControl.h"

// The panels the controls are shown in, in this order.
enum class PortraitControlGroup { skin, face, eyes, nose, lips, brows, background };

namespace PortraitControlGroups {

const QList<PortraitControlGroup> &allCases();
QString rawValue(PortraitControlGroup group);
std::optional<PortraitControlGroup> fromRawValue(const QString &rawValue);
QString title(PortraitControlGroup group);
// The group's controls in catalogue order.
QList<PortraitControl> controls(PortraitControlGroup group);

} // namespace PortraitControlGroups
