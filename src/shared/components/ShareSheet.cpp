#include "shared/components/ShareSheet.h"

#include "shared/components/PlatformTexts.h"

ShareSheet::ShareSheet(const QStringList &items, QWidget *parent)
    : DesktopShareMenu(items, PlatformTexts::share(), parent)
{
    setObjectName(QStringLiteral("share-sheet"));
}
