/*
 * Derives both captions of a result tile from the path at call time, without caching, so a file
 * that grew on disk yields its new size.
 */
#include "features/conversion/imageformat/ImageConversionResultSummary.h"

#include <QFileInfo>

#include "core/localization/AppLocalization.h"
#include "platform/files/FileOperations.h"
#include "platform/format/ByteCountFormatter.h"

QString ImageConversionResultSummary::formatBadge() const
{
    // The text after the last dot decides: "a.b.JpEg" gives "jpeg", hence the badge "JPG".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("JPG");
    return extension.toUpper();
}

QString ImageConversionResultSummary::fileSizeText() const
{
    const qint64 bytes = FileOperations::fileSize(path).value_or(0);
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}
