#pragma once

#include <QList>
#include <QString>

#include <optional>

// What one finger (the left button) does on the smart erase viewport.
enum class SmartEraseTool { brush, eraser, move };

namespace SmartEraseTools {

QList<SmartEraseTool> allCases();
QString rawValue(SmartEraseTool tool);
std::optional<SmartEraseTool> fromRawValue(const QString &raw);
// The title key (also the button's identifier), symbol and hint key of each tool.
QString title(SmartEraseTool tool);
QString systemImage(SmartEraseTool tool);
QString hint(SmartEraseTool tool);

} // namespace SmartEraseTools
