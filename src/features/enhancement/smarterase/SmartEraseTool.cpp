/*
 * Maps each smart erase tool to its fixed identifier, title, symbol name and hint, with one switch
 * for each text. The reverse lookup walks the tool list and compares identifiers, so a new tool
 * needs an entry in that list as well as in the switches.
 */
#include "features/enhancement/smarterase/SmartEraseTool.h"

namespace SmartEraseTools {

QList<SmartEraseTool> allCases()
{
    return {SmartEraseTool::brush, SmartEraseTool::eraser, SmartEraseTool::move};
}

QString rawValue(SmartEraseTool tool)
{
    // `move` leaves the switch by `break` and takes the return below it, which also gives the
    // function a result for a value outside the enumeration. The other switches here work the same
    // way.
    switch (tool) {
    case SmartEraseTool::brush:
        return QStringLiteral("brush");
    case SmartEraseTool::eraser:
        return QStringLiteral("eraser");
    case SmartEraseTool::move:
        break;
    }
    return QStringLiteral("move");
}

// The match is exact and case-sensitive: "eraser" gives SmartEraseTool::eraser, "Eraser" gives
// nullopt.
std::optional<SmartEraseTool> fromRawValue(const QString &raw)
{
    for (const SmartEraseTool tool : allCases())
        if (rawValue(tool) == raw)
            return tool;
    return std::nullopt;
}

QString title(SmartEraseTool tool)
{
    switch (tool) {
    case SmartEraseTool::brush:
        return QStringLiteral("涂抹");
    case SmartEraseTool::eraser:
        return QStringLiteral("擦除选区");
    case SmartEraseTool::move:
        break;
    }
    return QStringLiteral("移动");
}

QString systemImage(SmartEraseTool tool)
{
    switch (tool) {
    case SmartEraseTool::brush:
        return QStringLiteral("paintbrush.pointed");
    case SmartEraseTool::eraser:
        return QStringLiteral("eraser");
    case SmartEraseTool::move:
        break;
    }
    return QStringLiteral("hand.draw");
}

QString hint(SmartEraseTool tool)
{
    switch (tool) {
    case SmartEraseTool::brush:
        return QStringLiteral("单指涂抹，双指移动和缩放；彩色区域会被消除。");
    case SmartEraseTool::eraser:
        return QStringLiteral("单指擦除彩色选区，不会擦掉原图；双指移动和缩放。");
    case SmartEraseTool::move:
        break;
    }
    return QStringLiteral("拖动照片查看细节，双指捏合缩放。");
}

} // namespace SmartEraseTools
