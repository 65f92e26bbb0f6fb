#include "features/conversion/batchrename/BatchRenameMode.h"

namespace BatchRenameModes {

const QList<BatchRenameMode> &allCases()
{
    static const QList<BatchRenameMode> cases {
        BatchRenameMode::sequence, BatchRenameMode::prefixSuffix, BatchRenameMode::findReplace};
    return cases;
}

QString rawValue(BatchRenameMode mode)
{
    switch (mode) {
    case BatchRenameMode::sequence:
        return QStringLiteral("序列编号");
    case BatchRenameMode::prefixSuffix:
        return QStringLiteral("保留原名");
    case BatchRenameMode::findReplace:
        return QStringLiteral("查找替换");
    }
    return {};
}

std::optional<BatchRenameMode> fromRawValue(const QString &raw)
{
    for (const BatchRenameMode mode : allCases()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

} // namespace BatchRenameModes
