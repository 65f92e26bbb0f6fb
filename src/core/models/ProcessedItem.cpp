/*
 * Asks the file system on each call, so the answer can change.
 */
#include "core/models/ProcessedItem.h"

#include "platform/files/FileOperations.h"

bool ProcessedItem::isFileAvailable() const
{
    return FileOperations::exists(filePath);
}
