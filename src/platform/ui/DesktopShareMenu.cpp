#include "platform/ui/DesktopShareMenu.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "platform/desktop/DesktopReveal.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/files/ExportCopies.h"
#include "platform/ui/DesktopShare.h"
#include "platform/ui/FileDialogs.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"

DesktopShareMenu::DesktopShareMenu(const QStringList &paths, const Texts &texts, QWidget *parent)
    : QMenu(parent)
    , m_paths(paths)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("share-menu"));
    const auto add = [this](const QString &symbol, const QString &text, const char *name) {
        QAction *action = addAction(SystemSymbols::icon(symbol), text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(!m_paths.isEmpty());
        return action;
    };
    m_copy = add(QStringLiteral("doc.on.clipboard"), texts.copy, "share-copy");
    m_email = add(QStringLiteral("envelope"), texts.email, "share-email");
    m_open = add(QStringLiteral("arrow.up.forward.app"), texts.open, "share-open");
    m_save = add(QStringLiteral("square.and.arrow.down"), texts.save, "share-save");
    addSeparator();
    m_reveal = add(QStringLiteral("folder"), texts.reveal, "share-reveal");

    connect(m_copy, &QAction::triggered, this, [this] { DesktopShare::copyToClipboard(m_paths); });
    connect(m_email, &QAction::triggered, this, [this] { sendByEmail(); });
    connect(m_open, &QAction::triggered, this, [this] { openFiles(); });
    connect(m_save, &QAction::triggered, this, [this] { saveCopies(); });
    connect(m_reveal, &QAction::triggered, this, [this] { reveal(); });
}

void DesktopShareMenu::sendByEmail()
{
    if (DesktopShare::sendByEmail(m_paths))
        return;
    MessageBoxes::show(parentWidget(), QMessageBox::Information, m_texts.emailFailedTitle, m_texts.emailFailedText);
}

void DesktopShareMenu::openFiles()
{
    bool refused = false;
    for (const QString &path : std::as_const(m_paths)) {
        if (!DesktopShare::isSafeToOpen(path))
            refused = true;
        else
            DesktopShare::openWithDefaultApplication(path);
    }
    if (refused)
        MessageBoxes::show(parentWidget(), QMessageBox::Information, m_texts.openRefusedTitle, m_texts.openRefusedText);
}

void DesktopShareMenu::saveCopies()
{
    if (m_paths.isEmpty())
        return;
    // The menu may be gone by the time the folder is chosen and the copies are made.
    const QPointer<QWidget> owner = parentWidget();
    FileDialogs::chooseFolder(
        owner, m_texts.save, [owner, paths = m_paths, texts = m_texts](const std::optional<QString> &folder) {
            if (!folder)
                return;
            BackgroundCall::start<BackgroundCall::Thrown>(
                QCoreApplication::instance(), CancellationToken(),
                [paths, folder = *folder] { return ExportCopies::copyInto(paths, folder); },
                [owner, texts](const BackgroundOutcome<ExportCopies::Result, BackgroundCall::Thrown> &outcome) {
                    if (!outcome.hasValue())
                        return;
                    const ExportCopies::Result &result = outcome.value();
                    if (!result.succeeded)
                        MessageBoxes::show(owner, QMessageBox::Warning, texts.saveFailedTitle, texts.saveFailedText);
                    else if (texts.savedText)
                        MessageBoxes::show(
                            owner, QMessageBox::Information, texts.savedTitle, texts.savedText(result.writtenPaths));
                });
        });
}

void DesktopShareMenu::reveal()
{
    if (m_paths.isEmpty())
        return;
    // From the event loop, after the menu has closed.
    QTimer::singleShot(0, QCoreApplication::instance(), [path = m_paths.constFirst()] {
        DesktopReveal::reveal(path, [](const QString &folder) {
            NotificationCenter::defaultCenter().post(DesktopReveal::revealFailedNotification, folder);
        });
    });
}

#include "moc_DesktopShareMenu.cpp"
