/*
 * Caps the current page at the total, so 3 of 3 finished still reads page 3 in the localized line.
 */
#include "features/documents/scan/OCRProgress.h"

#include <QVariantList>

#include <algorithm>

#include "core/localization/AppLocalization.h"

qint64 OCRProgress::pageNumber() const
{
    return std::min(completedPageCount + 1, totalPageCount);
}

QString OCRProgress::description() const
{
    return AppLocalization::format(QStringLiteral("ocr.progress.format"), {pageNumber(), totalPageCount});
}
