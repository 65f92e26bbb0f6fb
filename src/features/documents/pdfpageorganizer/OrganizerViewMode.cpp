#include "features/documents/pdfpageorganizer/OrganizerViewMode.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace OrganizerViewModes {

QString rawValue(OrganizerViewMode mode)
{
    static const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return AppLocalization::string(mode == OrganizerViewMode::list ? QStringLiteral("pdf-organizer.view-mode.list")
                                                                   : QStringLiteral("pdf-organizer.view-mode.grid"),
        chinese);
}

QString systemImage(OrganizerViewMode mode)
{
    return mode == OrganizerViewMode::list ? QStringLiteral("list.bullet") : QStringLiteral("square.grid.2x2");
}

} // namespace OrganizerViewModes
