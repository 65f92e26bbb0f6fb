#pragma once

#include <QList>
#include <QString>

#include <optional>

// The naming rule of a batch; the raw values are the labels the screen shows.
enum class BatchRenameMode { sequence, prefixSuffix, findReplace };

namespace BatchRenameModes {

const QList<BatchRenameMode> &allCases();
QString rawValue(BatchRenameMode mode);
std::optional<BatchRenameMode> fromRawValue(const QString &raw);

} // namespace BatchRenameModes
