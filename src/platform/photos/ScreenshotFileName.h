#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The moment a desktop's screenshot tool wrote into the file's name: GNOME's
// "Screenshot from 2024-01-05 10-00-00", KDE Spectacle's "Screenshot_20240105_100000",
// Xfce's "Screenshot_2024-01-05_10-00-00" and Android's "Screenshot_20240105-100000".
namespace ScreenshotFileName {

// The name's local date and time in UTC; nothing for another name or an impossible date.
std::optional<QDateTime> creationDate(const QString &fileName);

} // namespace ScreenshotFileName
