#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/models/ProcessedItem.h"
#include "core/models/ToolDefinition.h"

// What a history row shows about a result: the producing tool's title, symbol and colour, or
// ones chosen by the file's extension when the tool is unknown, and the tools a file may go to.
namespace RecentFileDescription {

QString operationTitle(const ProcessedItem &item);
// The symbol by extension alone.
QString fileIcon(const ProcessedItem &item);
QString iconSystemName(const ProcessedItem &item);
QColor iconTint(const ProcessedItem &item);

// The blue of PDF results and unknown tools.
QColor fallbackBlue();
// The history screen's accent.
QColor screenAccent();

// The PDF tools, in the order they are offered, as the tools registered them.
QStringList pdfToolIDs();
// The available catalogue tools of `pdfToolIDs` for a PDF result; nothing for other files.
std::optional<QList<ToolDefinition>> toolsForFile(const ProcessedItem &item);

// The creation date in the application's language: abbreviated date, short time, local zone.
QString dateText(const QDateTime &createdAt);
// "recent.file-metadata.format" with the size, then the date.
QString metadataLine(qint64 fileSize, const QDateTime &createdAt);

} // namespace RecentFileDescription
