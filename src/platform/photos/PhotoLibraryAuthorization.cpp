/*
 * Derives library access from the stored answer and the folder's present state, afresh on each
 * call.
 */
#include "platform/photos/PhotoLibraryAuthorization.h"

#include <QDir>
#include <QFileInfo>

#include "platform/settings/Settings.h"

namespace PhotoLibraryAuthorization {

Status status(const QString &folder)
{
    const QString answer = Settings::standard().string(consentSettingKey);
    if (answer == QLatin1String("denied"))
        return Status::denied;
    // Any other stored text, an empty one included, counts as not yet asked.
    if (answer != QLatin1String("granted"))
        return Status::notDetermined;
    // The folder is examined only after consent; listing and opening its files needs both read and
    // execute permission.
    const QFileInfo info(folder);
    // A folder not made yet is an empty library, not a locked one.
    if (info.exists() && (!info.isDir() || !info.isReadable() || !info.isExecutable()))
        return Status::restricted;
    return Status::authorized;
}

void storeAnswer(bool granted)
{
    Settings::standard().setValue(consentSettingKey, granted ? QStringLiteral("granted") : QStringLiteral("denied"));
}

bool allowsReading(Status status)
{
    return status == Status::authorized || status == Status::limited;
}

} // namespace PhotoLibraryAuthorization
