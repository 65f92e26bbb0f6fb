#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "features/settings/AboutInfo.h"
#include "features/settings/SettingsChoices.h"
#include "platform/threading/Clock.h"

class MacMenuBarHelperBridge;
class UsageAnalyticsService;

// What the settings screen knows and does, without widgets: the stored choices (language, text
// size, the menu-bar helper and its metric, usage statistics) read from and written to the
// standard settings and followed as they change, the helper commands a change sends, the
// question before statistics go on, the toast, the pushed changelog, and the update runs of
// the about card. A change of language or text size gives the column a new identity: the
// question, the toast and the changelog go. GUI thread only.
class AppSettingsState final : public QObject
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
        // The clock of the toast's time.
        Clock *clock = &Clock::system();
        static Services standard();
    };

    static constexpr int toastMilliseconds = 2500;

    explicit AppSettingsState(Services services, QObject *parent = nullptr);

    // The stored raw values, with their defaults ("system", "standard", "disk").
    QString language() const;
    QString textSize() const;
    bool isMenuBarEnabled() const;
    QString menuBarMetric() const;
    void chooseLanguage(const QString &rawValue);
    void chooseTextSize(const QString &rawValue);
    void setMenuBarEnabled(bool enabled);
    void chooseMenuBarMetric(const QString &rawValue);
    // Why the helper failed, as the bridge says.
    const std::optional<ProcessingError> &menuBarError() const;
    // The column's identity: language and text size.
    const QString &contentIdentity() const { return m_identity; }

    bool isAnalyticsEnabled() const;
    // The switch's wish: off at once; on only after `analyticsConsentAsked` is answered.
    void requestAnalytics(bool enabled);
    // The answer to the question asked in the column `askedIn`; dropped when that column is
    // gone or the question is no longer open.
    void answerAnalyticsConsent(const QString &askedIn, bool allow);
    bool isAskingAnalyticsConsent() const { return m_askingAnalyticsConsent; }

    const std::optional<SettingsChoices::Command> &privacySettings() const { return m_services.privacySettings; }
    void openPrivacySettings();
    // Opens `url` when it is https; anything else is ignored.
    void openLink(const QUrl &url);

    // Shows `message` for a while; a newer one replaces it and keeps its full time.
    void showToast(const QString &message);
    void clearToast();
    // Empty when there is none.
    const QString &toastMessage() const { return m_toastMessage; }

    bool isChangelogOpen() const { return m_isChangelogOpen; }
    void openChangelog();
    void closeChangelog();

    const AppVersionInfo &version() const { return m_services.version; }
    const MacUpdateCheckService::State &updateState() const;
    const std::optional<MacReleaseManifest> &lastAvailableManifest() const;
    void checkForUpdates();
    void installUpdate(const MacReleaseManifest &manifest);
    void cancelUpdateDownload();
    // Hands a feedback draft to the mail handler and confirms in the toast.
    void sendFeedback();

signals:
    // Language or text size changed: the column is rebuilt.
    void contentChanged();
    void menuBarChanged();
    void analyticsChanged();
    // The user is to be asked before statistics go on.
    void analyticsConsentAsked();
    void toastChanged();
    void changelogChanged();
    void updateChanged();

private:
    void settingChanged(const QString &key);

    Services m_services;
    QString m_identity;
    bool m_askingAnalyticsConsent = false;
    QString m_toastMessage;
    bool m_isChangelogOpen = false;
};
