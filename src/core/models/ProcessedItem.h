#pragma once

#include <QDateTime>
#include <QString>

#include "core/models/ProcessedFileCategory.h"

// One recorded result file of a tool.
struct ProcessedItem
{
    qint64 id = 0; // the store's identifier; 0 while not stored
    QString fileName;
    QString filePath;
    QString toolID;
    QDateTime createdAt;
    qint64 storedFileSize = 0; // 0 while not known

    // Whether anything exists at `filePath`.
    bool isFileAvailable() const;
    ProcessedFileCategory category() const { return ProcessedFileCategories::forPath(filePath); }
    bool isMediaFile() const
    {
        const auto c = category();
        return c == ProcessedFileCategory::images || c == ProcessedFileCategory::videos;
    }

    // Identity is the store's identifier.
    bool operator==(const ProcessedItem &other) const { return id == other.id; }
};
