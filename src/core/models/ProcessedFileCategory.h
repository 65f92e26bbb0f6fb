#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kind of a history record by its file extension; also the history filter.
enum class ProcessedFileCategory {
    all,
    documents,
    images,
    videos,
    others,
};

namespace ProcessedFileCategories {

const QList<ProcessedFileCategory> &allCases();
QString rawValue(ProcessedFileCategory category);
std::optional<ProcessedFileCategory> fromRawValue(const QString &rawValue);
QString title(ProcessedFileCategory category);

// The category of a file path (never `all`).
ProcessedFileCategory forPath(const QString &path);

} // namespace ProcessedFileCategories
