#pragma once

#include <QMenu>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/menubarhelper/MenuBarViewModel.h"

class QSystemTrayIcon;
class HelperL10n;

// The helper's wiring: commands from the socket, the tray icon and its menu.
class MenuBarHelperApp final : public QObject
{
    Q_OBJECT

public:
    explicit MenuBarHelperApp(MenuBarSources sources, QObject *parent = nullptr);
    ~MenuBarHelperApp() override;

    // Shows the tray icon and starts the loops.
    void show();

    // Handles command URLs in order; other schemes and unknown commands are skipped.
    // Emits `quitRequested` after storing and announcing a "quit".
    void handleURLs(const QStringList &urls);

    MenuBarViewModel &model() { return *m_model; }
    QMenu &menu() { return m_menu; }

    enum class ServiceKind { openImages, openFiles };
    // The files to hand to the main program for a service, or why nothing can be handed over
    // (its localization key read through the helper's own texts).
    struct ServiceSelection
    {
        QStringList files;
        std::optional<ProcessingError> error;
    };
    static ServiceSelection selectServiceFiles(ServiceKind kind, const QStringList &paths);

Q_SIGNALS:
    // Posted after every accepted command; the model and the menu refresh on it.
    void languageChanged();
    void quitRequested();

private:
    void updateTray();

    std::unique_ptr<MenuBarViewModel> m_model;
    QMenu m_menu;
    QSystemTrayIcon *m_tray = nullptr;
};
