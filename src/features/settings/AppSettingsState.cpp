/*
 * Keeps the settings screen's state and turns user choices into effects. A choice is only written
 * to the standard settings; the reaction runs when valueChanged comes back to settingChanged, so a
 * change made elsewhere takes the same path. From there the column's identity is renewed or a
 * helper command is sent. Bridge, analytics and update signals are passed on as the class's own,
 * and the getters read the services live. The toast, the changelog flag and the open consent
 * question are held here and are dropped together when the identity changes.
 */
#include "features/settings/AppSettingsState.h"

#include <QDesktopServices>
#include <QProcess>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/integration/MacMenuBarHelperBridge.h"

AppSettingsState::Services AppSettingsState::Services::standard()
{
    // Leaves sendHelperCommand and updates unset; the constructor fills them in.
    Services services;
    services.bridge = &MacMenuBarHelperBridge::shared();
    services.analytics = &UsageAnalyticsService::shared();
    services.privacySettings = SettingsChoices::privacySettingsCommand();
    services.run
        = [](const SettingsChoices::Command &command) { QProcess::startDetached(command.program, command.arguments); };
    services.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return services;
}

AppSettingsState::AppSettingsState(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Fills the services the caller left out. The bridge comes first because the default
    // sendHelperCommand captures its pointer. A missing run or openUrl becomes a function that
    // does nothing, so the later calls need no check and a bare Services starts no program and
    // opens no link.
    if (!m_services.bridge)
        m_services.bridge = &MacMenuBarHelperBridge::shared();
    if (!m_services.analytics)
        m_services.analytics = &UsageAnalyticsService::shared();
    if (!m_services.sendHelperCommand) {
        MacMenuBarHelperBridge *bridge = m_services.bridge;
        m_services.sendHelperCommand = [bridge](const QString &command) { bridge->send(command); };
    }
    if (!m_services.run)
        m_services.run = [](const SettingsChoices::Command &) {};
    if (!m_services.openUrl)
        m_services.openUrl = [](const QUrl &) {};
    if (!m_services.updates)
        m_services.updates = &MacUpdateCheckService::shared();
    // Taken before the connections, so that the first change has an identity to be compared with.
    m_identity = SettingsChoices::contentIdentity(language(), textSize());
    connect(&Settings::standard(), &Settings::valueChanged, this, &AppSettingsState::settingChanged);
    connect(m_services.bridge, &MacMenuBarHelperBridge::errorChanged, this, &AppSettingsState::menuBarChanged);
    connect(m_services.analytics, &UsageAnalyticsService::enabledChanged, this, &AppSettingsState::analyticsChanged);
    connect(m_services.updates, &MacUpdateCheckService::stateChanged, this, &AppSettingsState::updateChanged);
}

QString AppSettingsState::language() const
{
    return Settings::standard().string(AppLocalization::languageSettingKey, QStringLiteral("system"));
}

QString AppSettingsState::textSize() const
{
    return Settings::standard().string(AppInterfaceTextSizes::settingKey, QStringLiteral("standard"));
}

bool AppSettingsState::isMenuBarEnabled() const
{
    return Settings::standard().boolean(MacMenuBarHelperBridge::enabledSettingKey);
}

QString AppSettingsState::menuBarMetric() const
{
    return Settings::standard().string(MacMenuBarHelperBridge::metricSettingKey, QStringLiteral("disk"));
}

void AppSettingsState::chooseLanguage(const QString &rawValue)
{
    // Just stores the value; contentChanged follows from settingChanged, provided the identity
    // really differs.
    Settings::standard().setValue(AppLocalization::languageSettingKey, rawValue);
}

void AppSettingsState::chooseTextSize(const QString &rawValue)
{
    Settings::standard().setValue(AppInterfaceTextSizes::settingKey, rawValue);
}

void AppSettingsState::setMenuBarEnabled(bool enabled)
{
    Settings::standard().setValue(MacMenuBarHelperBridge::enabledSettingKey, enabled);
}

void AppSettingsState::chooseMenuBarMetric(const QString &rawValue)
{
    Settings::standard().setValue(MacMenuBarHelperBridge::metricSettingKey, rawValue);
}

const std::optional<ProcessingError> &AppSettingsState::menuBarError() const
{
    return m_services.bridge->error();
}

void AppSettingsState::settingChanged(const QString &key)
{
    if (key == AppLocalization::languageSettingKey || key == AppInterfaceTextSizes::settingKey) {
        const QString identity = SettingsChoices::contentIdentity(language(), textSize());
        // A write that leaves language and text size as they were must not rebuild the column,
        // which would lose the toast, the changelog and an open question.
        if (identity == m_identity)
            return;
        m_identity = identity;
        // Reset without toastChanged or changelogChanged: whoever handles contentChanged has to
        // read both again, as the view's build() does first.
        m_askingAnalyticsConsent = false;
        m_isChangelogOpen = false;
        m_toastMessage.clear();
        emit contentChanged();
        return;
    }
    if (key == MacMenuBarHelperBridge::enabledSettingKey) {
        emit menuBarChanged();
        // The command follows the stored value: true sends "launch", false sends "quit". Listeners
        // hear of the change before the helper does.
        m_services.sendHelperCommand(isMenuBarEnabled() ? QStringLiteral("launch") : QStringLiteral("quit"));
        return;
    }
    if (key == MacMenuBarHelperBridge::metricSettingKey) {
        emit menuBarChanged();
        // With the helper switched off a new metric is just stored, and no command goes out.
        if (isMenuBarEnabled())
            m_services.sendHelperCommand(QStringLiteral("configure"));
    }
}

bool AppSettingsState::isAnalyticsEnabled() const
{
    return m_services.analytics->isEnabled();
}

void AppSettingsState::requestAnalytics(bool enabled)
{
    // Turning statistics off needs no consent. Turning them on changes nothing yet: it opens the
    // question, and answerAnalyticsConsent decides.
    if (!enabled) {
        m_services.analytics->setEnabled(false);
        return;
    }
    m_askingAnalyticsConsent = true;
    emit analyticsConsentAsked();
}

void AppSettingsState::answerAnalyticsConsent(const QString &askedIn, bool allow)
{
    // A rebuilt column has dropped the question unanswered.
    if (askedIn != m_identity || !m_askingAnalyticsConsent)
        return;
    // Closed before the service is told, so a second answer to the same question is dropped by the
    // check above.
    m_askingAnalyticsConsent = false;
    m_services.analytics->setEnabled(allow);
}

void AppSettingsState::openPrivacySettings()
{
    if (m_services.privacySettings)
        m_services.run(*m_services.privacySettings);
}

void AppSettingsState::openLink(const QUrl &url)
{
    // Links with another scheme, such as http or file, are dropped without a signal.
    if (url.scheme() == QLatin1String("https"))
        m_services.openUrl(url);
}

void AppSettingsState::showToast(const QString &message)
{
    m_toastMessage = message;
    emit toastChanged();
    // Clears only its own message: a newer one keeps its full time.
    m_services.clock->singleShot(toastMilliseconds, this, [this, message] {
        if (m_toastMessage == message)
            clearToast();
    });
}

void AppSettingsState::clearToast()
{
    m_toastMessage.clear();
    emit toastChanged();
}

void AppSettingsState::openChangelog()
{
    // Opening twice emits once, so listeners see real transitions; closeChangelog mirrors this.
    if (m_isChangelogOpen)
        return;
    m_isChangelogOpen = true;
    emit changelogChanged();
}

void AppSettingsState::closeChangelog()
{
    if (!m_isChangelogOpen)
        return;
    m_isChangelogOpen = false;
    emit changelogChanged();
}

const MacUpdateCheckService::State &AppSettingsState::updateState() const
{
    return m_services.updates->state();
}

const std::optional<MacReleaseManifest> &AppSettingsState::lastAvailableManifest() const
{
    return m_services.updates->lastAvailableManifest();
}

void AppSettingsState::checkForUpdates()
{
    m_services.updates->checkForUpdates(true);
}

void AppSettingsState::installUpdate(const MacReleaseManifest &manifest)
{
    m_services.updates->startInAppUpdate(manifest);
}

void AppSettingsState::cancelUpdateDownload()
{
    m_services.updates->cancelUpdateDownload();
}

void AppSettingsState::sendFeedback()
{
    const QString address = AboutSettings::feedbackAddress();
    // The same address goes into the draft and into the toast's text.
    FeedbackDraft::send(address, m_services.version, m_services.openMail);
    showToast(AppLocalization::format(QStringLiteral("settings.feedback.copied"), {address}));
}

#include "moc_AppSettingsState.cpp"
