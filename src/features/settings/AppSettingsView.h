#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include "features/settings/AboutInfo.h"
#include "features/settings/SettingsChoices.h"

class ChangelogView;
class MacMenuBarHelperBridge;
class MacUpdateCheckService;
class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettingsToast;
class ToggleSwitch;
class UsageAnalyticsService;

// The settings page: the menu-bar helper, language and text size, permissions, privacy with the
// usage-statistics switch, and a slot for the about card. Persisted values are read and written
// through the standard settings and followed as they change; a change of language or text size
// rebuilds the column at the top with the screen state reset.
class AppSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // What the screen talks to; tests replace the outside world.
    struct Services
    {
        MacMenuBarHelperBridge *bridge = nullptr;
        UsageAnalyticsService *analytics = nullptr;
        // Sends a helper command ("launch", "configure", "quit"); the bridge's send by default.
        std::function<void(const QString &command)> sendHelperCommand;
        // The desktop's privacy settings, when it has them.
        std::optional<SettingsChoices::Command> privacySettings;
        // Starts a program detached, without a shell.
        std::function<void(const SettingsChoices::Command &command)> run;
        // Opens an https link.
        std::function<void(const QUrl &url)> openUrl;
        MacUpdateCheckService *updates = nullptr;
        AppVersionInfo version = AppVersionInfo::current();
        // Hands a "mailto:" text to the mail handler (xdg-open by default).
        std::function<void(const QString &mailto)> openMail;
        // Runs `action` after `milliseconds` (a timer by default; tests drive their own clock).
        std::function<void(int milliseconds, std::function<void()> action)> schedule;
        static Services standard();
    };

    explicit AppSettingsView(QWidget *parent = nullptr);
    AppSettingsView(Services services, QWidget *parent);

    // Shows `message` as plain text at the bottom of the screen; a newer one replaces it.
    void showToast(const QString &message);
    void clearToast();
    // The message the toast shows, empty when there is none.
    QString toastMessage() const;
    bool isAskingAnalyticsConsent() const { return m_showAnalyticsConsent; }
    QString contentIdentity() const { return m_identity; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Pushes the release notes over the column, with a way back (also Escape).
    void openChangelog();
    void closeChangelog();
    ChangelogView *changelog() const { return m_changelog; }
    void openSponsorSheet();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void settingChanged(const QString &key);
    QWidget *menuBarCard(QWidget *parent);
    QWidget *generalCard(QWidget *parent);
    QWidget *permissionsCard(QWidget *parent);
    QWidget *permissionRow(const QString &icon, const QString &title, const QString &detail, QWidget *parent);
    QWidget *privacyCard(QWidget *parent);
    void analyticsSwitchClicked();
    void syncMenuBar();
    void syncAnalytics();

    Services m_services;
    QString m_identity;
    bool m_showAnalyticsConsent = false;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_changelogPage = nullptr;
    ChangelogView *m_changelog = nullptr;
    ToggleSwitch *m_menuBarSwitch = nullptr;
    QComboBox *m_metricPicker = nullptr;
    QLabel *m_thermalNote = nullptr;
    QLabel *m_menuBarError = nullptr;
    ToggleSwitch *m_analyticsSwitch = nullptr;
    SettingsToast *m_toast = nullptr;
};
