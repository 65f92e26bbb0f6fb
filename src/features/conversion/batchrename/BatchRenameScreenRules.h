#pragma once

#include <QString>
#include <QStringList>

// The batch rename screen's small rules, without widgets.
namespace BatchRenameScreenRules {

// How many file rows a collapsed list shows at most.
constexpr int collapsedRows = 4;

// The start number typed: an optional sign and ASCII digits within the 64-bit range, else 0.
qint64 startNumber(const QString &text);

// File rows shown, and the count of the "remaining" line (0: no line).
int shownRows(int fileCount, bool expanded);
int remainingCount(int fileCount, bool expanded);

// A stable sort by last path component, in the Finder's order (digit runs by value, letter
// case ignored), ascending or descending.
QStringList sortedByName(const QStringList &paths, bool ascending);

} // namespace BatchRenameScreenRules
