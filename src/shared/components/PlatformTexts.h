#pragma once

#include "platform/ui/DesktopShareMenu.h"
#include "platform/ui/MediaPlayerTexts.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/QuickLookPreview.h"

// The texts of the platform's panels, in the application language.
namespace PlatformTexts {

MediaPlayerTexts media();
QuickLookPreview::Texts quickLook();
DesktopShareMenu::Texts share();
// The photo picker with the localization keys of its confirm and cancel buttons.
PhotoPickerDialog::Texts photoPicker(const QString &addKey, const QString &cancelKey);

} // namespace PlatformTexts
