/*
 * Fills the text structs of the media player, the preview, the share menu and the photo picker
 * from localization keys. Plain strings are looked up when the function is called, so a struct
 * that is kept holds the words of that moment. Texts that depend on a number, a folder or a list
 * of paths are lambdas, which look their words up when they are called.
 */
#include "shared/components/PlatformTexts.h"

#include "core/localization/AppLocalization.h"

namespace PlatformTexts {

MediaPlayerTexts media()
{
    // Values are matched by position, so their order must follow the fields of the struct; two
    // swapped strings would still compile.
    return {
        AppLocalization::string(QStringLiteral("media.play")),
        AppLocalization::string(QStringLiteral("media.pause")),
        AppLocalization::string(QStringLiteral("media.position")),
    };
}

QuickLookPreview::Texts quickLook()
{
    return {media(), AppLocalization::selectedLocale(), pdfPageNotDrawn()};
}

std::function<QString(int number)> pdfPageNotDrawn()
{
    // Captures nothing, so it can be kept for as long as a panel needs it.
    return [](int number) {
        return AppLocalization::format(QStringLiteral("result.page-too-large.format"), {qlonglong(number)});
    };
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
        AppLocalization::string(QStringLiteral("share.save")),
        AppLocalization::string(QStringLiteral("share.save-failed.title")),
        AppLocalization::string(QStringLiteral("share.save-failed.text")),
        AppLocalization::string(QStringLiteral("share.saved.title")),
        [](const QStringList &writtenPaths) {
            // The paths form a single argument, one per line: "/a/1.pdf" and "/a/2.pdf" give two
            // lines.
            return AppLocalization::format(
                QStringLiteral("share.saved.text.format"), {writtenPaths.join(QLatin1Char('\n'))});
        },
    };
}

// Both parameters are keys and are looked up here, so each caller can name its buttons
// differently.
PhotoPickerDialog::Texts photoPicker(const QString &addKey, const QString &cancelKey)
{
    return {
        AppLocalization::string(QStringLiteral("photo-picker.title")),
        AppLocalization::string(addKey),
        AppLocalization::string(cancelKey),
        [](const QString &folder) {
            return AppLocalization::string(QStringLiteral("photo-picker.empty")) + QLatin1Char('\n') + folder;
        },
        [](const QString &folder) {
            return AppLocalization::format(QStringLiteral("photo-picker.folder.format"), {folder});
        },
        AppLocalization::string(QStringLiteral("photo-picker.folder.choose")),
        AppLocalization::string(QStringLiteral("photo-picker.folder.choose.title")),
        [](qint64 examined) {
            // The count goes to plural() because the wording depends on it.
            return AppLocalization::plural(QStringLiteral("photo-picker.refreshing.format"), examined);
        },
    };
}

} // namespace PlatformTexts
