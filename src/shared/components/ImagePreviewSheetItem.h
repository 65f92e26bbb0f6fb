#pragma once

#include <QString>

// The image a Quick Look sheet is open for; two items for the same file are the same item.
struct ImagePreviewSheetItem
{
    QString path;

    const QString &id() const { return path; }
    bool operator==(const ImagePreviewSheetItem &) const = default;
};
