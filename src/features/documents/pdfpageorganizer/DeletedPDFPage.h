#pragma once

#include "features/documents/pdfpageorganizer/PDFPageItem.h"

// The undo record of one deleted page: the position it had and the item as it was.
struct DeletedPDFPage
{
    qint64 offset = 0;
    PDFPageItem item;

    bool operator==(const DeletedPDFPage &) const = default;
};
