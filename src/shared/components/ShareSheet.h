#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

#include "platform/ui/DesktopShareMenu.h"

// The share menu for result files, in the application language. The files are fixed when it
// is made: a host that changes its files later opens a new one.
class ShareSheet final : public DesktopShareMenu
{
    Q_OBJECT

public:
    explicit ShareSheet(const QStringList &items, QWidget *parent = nullptr);

    // Opens a menu for `items` below `anchor`; it deletes itself once closed.
    static void popUnder(const QStringList &items, QWidget *anchor, QWidget *parent);

    // The share menu for a text: copy it, start an e-mail with it, and for a link open it.
    // Actions named "share-copy", "share-email" and "share-open".
    static QMenu *textMenu(const QString &text, const std::optional<QUrl> &link, QWidget *parent);
    static void popUnderText(const QString &text, const std::optional<QUrl> &link, QWidget *anchor, QWidget *parent);
};
