#pragma once

#include <QString>

// The PDF the result card's page sheet is open for; two items for the same file are the same item.
struct PDFPreviewSheetItem
{
    QString path;

    const QString &id() const { return path; }
    bool operator==(const PDFPreviewSheetItem &) const = default;
};
