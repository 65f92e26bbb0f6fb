#pragma once

#include <QString>

// Access to the folder library as a stored consent: undetermined until the user is asked in
// the application's own dialog, denied when declined, restricted when the folder cannot be
// read.
namespace PhotoLibraryAuthorization {

enum class Status { notDetermined, restricted, denied, authorized, limited };

inline const QString consentSettingKey = QStringLiteral("photos.library.consent");

// The status now for the library at `folder`.
Status status(const QString &folder);
// Stores the user's answer.
void storeAnswer(bool granted);
// Whether the status lets the library be read.
bool allowsReading(Status status);

} // namespace PhotoLibraryAuthorization
