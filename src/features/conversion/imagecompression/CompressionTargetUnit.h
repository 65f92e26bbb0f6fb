#pragma once

#include <optional>

#include <QList>
#include <QString>

// The decimal unit a target size is typed in, in declaration order.
enum class CompressionTargetUnit {
    kilobytes,
    megabytes,
};

namespace CompressionTargetUnits {

const QList<CompressionTargetUnit> &allCases();
// "KB", "MB".
QString rawValue(CompressionTargetUnit unit);
std::optional<CompressionTargetUnit> fromRawValue(const QString &rawValue);
// 1,000 and 1,000,000.
qint64 bytesPerUnit(CompressionTargetUnit unit);

} // namespace CompressionTargetUnits
