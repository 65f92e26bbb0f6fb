/*
 * Connects the view model to a tray icon and its menu, and applies command URLs to the stored
 * settings. Each applied command emits languageChanged, which refreshes the model; the model's
 * changed signal then redraws the tray. The menu exists from construction, the icon only from the
 * first show(). Files chosen for a service are filtered separately, without any instance state.
 */
#include "features/menubarhelper/MenuBarHelperApp.h"

#include <algorithm>

#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSystemTrayIcon>
#include <QUrl>

#include "features/menubarhelper/MenuBarMenu.h"
#include "platform/settings/Settings.h"
#include "platform/ui/TrayBackdrop.h"
#include "shared/menubar/MacMenuBarConfiguration.h"

MenuBarHelperApp::MenuBarHelperApp(MenuBarSources sources, QObject *parent)
    : QObject(parent)
    , m_model(std::make_unique<MenuBarViewModel>(std::move(sources)))
{
    connect(this, &MenuBarHelperApp::languageChanged, m_model.get(), &MenuBarViewModel::refresh);
    connect(m_model.get(), &MenuBarViewModel::changed, this, &MenuBarHelperApp::updateTray);
    // Opened menus show the latest figures; while open the menu stays as it is.
    connect(&m_menu, &QMenu::aboutToShow, this, [this] { MenuBarMenu::populate(m_menu, *m_model); });
    // There is no icon yet, so this only fills the menu.
    updateTray();
}

MenuBarHelperApp::~MenuBarHelperApp()
{
    // Deleted here although it is a child object: children go after the members, and the tray
    // would then outlive m_menu, its context menu.
    delete m_tray;
}

void MenuBarHelperApp::show()
{
    // Repeated calls reuse the icon and its connections.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setContextMenu(&m_menu);
        // A left click opens the same menu.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                m_menu.popup(QCursor::pos());
        });
    }
    updateTray();
    m_tray->show();
    m_model->start();
}

void MenuBarHelperApp::updateTray()
{
    // The open menu is left alone so its items do not vanish under the pointer.
    if (!m_menu.isVisible())
        MenuBarMenu::populate(m_menu, *m_model);
    // The model may report changes before show() has created the icon.
    if (!m_tray)
        return;
    // A tray without transparency gets a picture over its own colour that fills the icon's slot.
    const QRect slot = m_tray->geometry();
    const QPixmap picture = MenuBarMenu::statusPixmap(m_model->statusSymbol(), 22,
        std::max(qGuiApp->devicePixelRatio(), 1.0), TrayBackdrop::colourBehind(slot), slot.size());
    m_tray->setIcon(QIcon(picture));
    m_tray->setToolTip(m_model->statusText.isEmpty() ? m_model->text(QStringLiteral("Tandrel")) : m_model->statusText);
}

void MenuBarHelperApp::handleURLs(const QStringList &urls)
{
    for (const QString &text : urls) {
        const QUrl url(text);
        if (url.scheme().toLower() != MacMenuBarPreferences::scheme)
            continue;
        // Settings are written before anyone is told, so listeners read the new values.
        if (!MacMenuBarPreferences::apply(url, Settings::standard()))
            continue;
        Q_EMIT languageChanged();
        if (url.host().toLower() == QLatin1String("quit")) {
            Q_EMIT quitRequested();
            // Whatever follows a quit is dropped: of three URLs with quit second, the third is
            // never applied.
            return;
        }
    }
}

MenuBarHelperApp::ServiceSelection MenuBarHelperApp::selectServiceFiles(ServiceKind kind, const QStringList &paths)
{
    ServiceSelection selection;
    QStringList absolute;
    for (const QString &path : paths) {
        // Relative paths are resolved against this process's working directory; empty ones are
        // dropped because they name no file.
        if (!path.isEmpty())
            absolute.append(QFileInfo(path).absoluteFilePath());
    }
    if (kind == ServiceKind::openFiles) {
        if (absolute.isEmpty())
            selection.error = ProcessingError::localized(QStringLiteral("mac.service.open-failed"));
        // Folders stay in the list here, unlike in the image branch below.
        selection.files = absolute;
        return selection;
    }
    const QMimeDatabase database;
    for (const QString &path : std::as_const(absolute)) {
        if (QFileInfo(path).isDir())
            continue;
        // Judged by file name alone, without reading content: "photo.png" passes, while a picture
        // without an extension does not.
        const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (type.name().startsWith(QLatin1String("image/")))
            selection.files.append(path);
    }
    if (selection.files.isEmpty())
        selection.error = ProcessingError::localized(QStringLiteral("mac.service.no-images"));
    return selection;
}

#include "moc_MenuBarHelperApp.cpp"
