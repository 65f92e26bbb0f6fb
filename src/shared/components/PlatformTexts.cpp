#include "shared/components/PlatformTexts.h"

#include "core/localization/AppLocalization.h"

namespace PlatformTexts {

MediaPlayerTexts media()
{
    return {
        AppLocalization::string(QStringLiteral("media.play")),
        AppLocalization::string(QStringLiteral("media.pause")),
        AppLocalization::string(QStringLiteral("media.position")),
    };
}

QuickLookPreview::Texts quickLook()
{
    return { media(), AppLocalization::selectedLocale() };
}

DesktopShareMenu::Texts share()
{
    return {
        AppLocalization::string(QStringLiteral("share.copy")),
        AppLocalization::string(QStringLiteral("share.email")),
        AppLocalization::string(QStringLiteral("share.open")),
        AppLocalization::string(QStringLiteral("result.reveal-finder")),
        AppLocalization::string(QStringLiteral("share.email-failed.title")),
        AppLocalization::string(QStringLiteral("share.email-failed.text")),
        AppLocalization::string(QStringLiteral("share.open-refused.title")),
        AppLocalization::string(QStringLiteral("share.open-refused.text")),
    };
}

} // namespace PlatformTexts
