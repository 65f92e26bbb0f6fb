#pragma once

#include <functional>

#include "platform/ui/DesktopShareMenu.h"
#include "platform/ui/MediaPlayerTexts.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/QuickLookPreview.h"

// The texts of the platform's panels, in the application language.
namespace PlatformTexts {

MediaPlayerTexts media();
QuickLookPreview::Texts quickLook();
// The words on a PDF page that cannot be drawn, for its number (from 1).
std::function<QString(int number)> pdfPageNotDrawn();
DesktopShareMenu::Texts share();
// The photo picker with the localization keys of its confirm and cancel buttons.
PhotoPickerDialog::Texts photoPicker(const QString &addKey, const QString &cancelKey);

} // namespace PlatformTexts
