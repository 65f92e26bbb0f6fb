/*
 * Gives each unit its short name and its size in bytes. Names are read back by comparing with
 * rawValue over allCases, so "kb" in lower case is not recognised.
 */
#include "features/conversion/imagecompression/CompressionTargetUnit.h"

namespace CompressionTargetUnits {

const QList<CompressionTargetUnit> &allCases()
{
    // The order here is the order callers get when they list the units.
    static const QList<CompressionTargetUnit> cases {
        CompressionTargetUnit::kilobytes, CompressionTargetUnit::megabytes};
    return cases;
}

QString rawValue(CompressionTargetUnit unit)
{
    switch (unit) {
    case CompressionTargetUnit::kilobytes:
        return QStringLiteral("KB");
    case CompressionTargetUnit::megabytes:
        return QStringLiteral("MB");
    }
    return {};
}

std::optional<CompressionTargetUnit> fromRawValue(const QString &value)
{
    for (CompressionTargetUnit unit : allCases()) {
        if (rawValue(unit) == value)
            return unit;
    }
    return std::nullopt;
}

// Decimal steps, not 1,024: 500 KB is 500,000 bytes and 2 MB is 2,000,000.
qint64 bytesPerUnit(CompressionTargetUnit unit)
{
    switch (unit) {
    case CompressionTargetUnit::kilobytes:
        return 1'000;
    case CompressionTargetUnit::megabytes:
        return 1'000'000;
    }
    // A value outside the enum counts as kilobytes, so the result is never 0.
    return 1'000;
}

} // namespace CompressionTargetUnits
