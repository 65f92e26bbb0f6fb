/*
 * Opens share menus for files or for a text just below an anchor widget. A file menu gets its
 * behaviour from the base class, while a text menu is put together here as a plain QMenu. Both
 * opening functions return while the menu is still showing, so the menus live on the heap and
 * delete themselves on closing.
 */
#include "shared/components/ShareSheet.h"

#include <QDesktopServices>

#include "platform/ui/DesktopShare.h"
#include "platform/ui/MessageBoxes.h"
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
    // popup wants screen coordinates; (0, height) is the anchor's lower left corner.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Only builds the menu: the caller shows it and arranges its deletion, as popUnderText does, or
// leaves it to the parent.
QMenu *ShareSheet::textMenu(const QString &text, const std::optional<QUrl> &link, QWidget *parent)
{
    const DesktopShareMenu::Texts texts = PlatformTexts::share();
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("share-sheet"));
    QAction *copy = menu->addAction(texts.copy, menu, [text] { DesktopShare::copyText(text); });
    copy->setObjectName(QStringLiteral("share-copy"));
    // The handlers run after this function has returned, so they capture the texts by value. Only
    // a failure is reported, over the parent, because the menu closes once an action is chosen.
    QAction *email = menu->addAction(texts.email, menu, [text, texts, parent] {
        if (!DesktopShare::sendTextByEmail(text))
            MessageBoxes::show(parent, QMessageBox::Information, texts.emailFailedTitle, texts.emailFailedText);
    });
    email->setObjectName(QStringLiteral("share-email"));
    if (link) {
        // The address is copied out of the optional, which is a reference to the caller's value.
        QAction *open = menu->addAction(texts.open, menu, [url = *link] { QDesktopServices::openUrl(url); });
        open->setObjectName(QStringLiteral("share-open"));
    }
    return menu;
}

void ShareSheet::popUnderText(const QString &text, const std::optional<QUrl> &link, QWidget *anchor, QWidget *parent)
{
    QMenu *menu = textMenu(text, link, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

#include "moc_ShareSheet.cpp"
