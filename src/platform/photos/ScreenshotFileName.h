#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The names desktops' and phones' screenshot tools give their files, in the languages they are
// translated into: GNOME's "Screenshot from 2024-01-05 10-00-00" ("Bildschirmfoto vom ...",
// "Capture d’écran du ..."), KDE Spectacle's "Screenshot_20240105_100000", Xfce's
// "Screenshot_2024-01-05_10-00-00", Android's "Screenshot_20240105-100000", Windows'
// "Screenshot 2024-01-05 100000" and macOS's "Screenshot 2024-01-05 at 10.00.00".
namespace ScreenshotFileName {

// Whether the name is a screenshot tool's: its word ("Screenshot", "Screen Shot", "Bildschirmfoto",
// "截屏", ...), in any letter case, followed by the tool's date and time in one of its forms.
bool isScreenshotName(const QString &fileName);

// The name's local date and time in UTC; nothing for another name or an impossible date.
std::optional<QDateTime> creationDate(const QString &fileName);

} // namespace ScreenshotFileName
