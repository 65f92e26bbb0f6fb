/*
 * Turns a view mode into its stored name, its shown title and its symbol name, the first two read
 * from one localization key.
 */
#include "features/documents/pdfpageorganizer/OrganizerViewMode.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace OrganizerViewModes {

namespace {

QString viewModeKey(OrganizerViewMode mode)
{
    return mode == OrganizerViewMode::list ? QStringLiteral("pdf-organizer.view-mode.list")
                                           : QStringLiteral("pdf-organizer.view-mode.grid");
}

} // namespace

QString rawValue(OrganizerViewMode mode)
{
    // The locale is fixed so that the stored name stays the same when the application's language
    // changes.
    static const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return AppLocalization::string(viewModeKey(mode), chinese);
}

QString title(OrganizerViewMode mode)
{
    return AppLocalization::string(viewModeKey(mode));
}

QString systemImage(OrganizerViewMode mode)
{
    return mode == OrganizerViewMode::list ? QStringLiteral("list.bullet") : QStringLiteral("square.grid.2x2");
}

} // namespace OrganizerViewModes
