#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which half of a face a sided control acts on; `left` is the half whose eye lies further left in the picture.
enum class PortraitSide { both, left, right };

namespace PortraitSides {

const QList<PortraitSide> &allCases();
QString rawValue(PortraitSide side);
std::optional<PortraitSide> fromRawValue(const QString &rawValue);

} // namespace PortraitSides
