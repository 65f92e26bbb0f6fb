#pragma once

#include <QString>

#include <optional>

// The folder the user last chose for the cleaning tools (the junk cleaner and the health
// check), kept in the settings with the device and inode it had.
namespace AuthorizedFolderBookmark {

inline const QString bookmarkDefaultsKey = QStringLiteral("authorized_mac_cleaner_bookmark_data");
inline const QString bookmarkPathKey = QStringLiteral("authorized_mac_cleaner_bookmark_path");

// The folder of the last successful saveBookmark: nothing when none was saved or nothing is
// there any more (the settings stay). A bookmark naming another file there now is renewed.
std::optional<QString> loadSavedBookmark();
bool saveBookmark(const QString &folder);
void clearSavedBookmark();

} // namespace AuthorizedFolderBookmark
