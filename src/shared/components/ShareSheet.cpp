#include "shared/components/ShareSheet.h"

#include "shared/components/PlatformTexts.h"

ShareSheet::ShareSheet(const QStringList &items, QWidget *parent)
    : DesktopShareMenu(items, PlatformTexts::share(), parent)
{
    setObjectName(QStringLiteral("share-sheet"));
}

void ShareSheet::popUnder(const QStringList &items, QWidget *anchor, QWidget *parent)
{
    auto *menu = new ShareSheet(items, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}
