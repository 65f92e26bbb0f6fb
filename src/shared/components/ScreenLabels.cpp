/*
 * Formats a byte count in the locale the application has selected, looked up on each call.
 */
#include "shared/components/ScreenLabels.h"

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"

QString fileSizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}
