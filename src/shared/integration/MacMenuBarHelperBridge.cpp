/*
 * Turns a command into a URL, makes sure the plug-in is installed, and passes the URL on with a
 * completion that reports back to this object. Each send first clears the previous error, and both
 * a missing plug-in and a failed delivery end in finish(), which sets the new one.
 */
#include "shared/integration/MacMenuBarHelperBridge.h"

#include <QPointer>
#include <QUrlQuery>

#include "core/localization/AppLocalization.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/settings/Settings.h"
#include "shared/integration/MacNativeIntegration.h"
#include "shared/menubar/MacMenuBarConfiguration.h"

MacMenuBarHelperBridge &MacMenuBarHelperBridge::shared()
{
    // The integration is constructed first, as the argument, and is therefore destroyed after this
    // bridge, which keeps a reference to it.
    static MacMenuBarHelperBridge instance(MacNativeIntegration::shared());
    return instance;
}

MacMenuBarHelperBridge::MacMenuBarHelperBridge(MacNativeIntegration &integration, QObject *parent)
    : QObject(parent)
    , m_integration(integration)
{ }

const QStringList &MacMenuBarHelperBridge::metrics()
{
    static const QStringList values = [] {
        QStringList raw;
        for (MacMenuBarMetric metric : MacMenuBarMetrics::allCases())
            raw.append(MacMenuBarMetrics::rawValue(metric));
        return raw;
    }();
    return values;
}

QString MacMenuBarHelperBridge::storedMetric()
{
    const QString stored = Settings::standard().string(metricSettingKey);
    // Checking against the known metrics keeps an outdated or mistyped stored value out of the
    // command URL.
    return metrics().contains(stored) ? stored : QStringLiteral("disk");
}

QUrl MacMenuBarHelperBridge::commandUrl(const QString &command)
{
    QUrl url;
    url.setScheme(QStringLiteral("pexilon-menubar"));
    // Strict mode rejects a command with characters a host may not have; the host is then empty
    // and the check below returns an invalid URL, so send() does nothing.
    url.setHost(command, QUrl::StrictMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("language"), AppLocalization::currentLanguageCode());
    query.addQueryItem(QStringLiteral("metric"), storedMetric());
    url.setQuery(query);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

void MacMenuBarHelperBridge::send(const QString &command)
{
    const QUrl url = commandUrl(command);
    if (url.isEmpty())
        return;
    setError(std::nullopt);
    // Runs before every command, so a plug-in that failed to load earlier gets another try.
    m_integration.install();
    // The completion may run after the bridge is gone; the guarded pointer is null then and the
    // result is dropped.
    QPointer<MacMenuBarHelperBridge> self(this);
    auto completion = [self, command](bool success) {
        if (self)
            self->finish(command, success);
    };
    if (HalvicorAPI *api = m_integration.integration()) {
        api->sendHelperCommand(url, QUrl::fromLocalFile(AppBundleLayout::menuBarHelperPath()), completion);
        return;
    }
    // No plug-in: a failed command.
    completion(false);
}

void MacMenuBarHelperBridge::finish(const QString &command, bool success)
{
    if (success)
        return;
    // The helper ends at once where there is no tray: the same reason stands here.
    const bool noTray = m_trayAvailable && !m_trayAvailable();
    // An unset tray check counts as a tray being present, which gives the general launch message.
    setError(ProcessingError::localized(
        noTray ? QStringLiteral("menubar.helper.no-tray") : QStringLiteral("menubar.launch.failed")));
    // Only a failed launch switches the setting off; after a failed "configure" or "quit" it stays
    // as it was.
    if (command == QLatin1String("launch"))
        Settings::standard().setValue(enabledSettingKey, false);
}

void MacMenuBarHelperBridge::setError(std::optional<ProcessingError> error)
{
    // Equal errors are not announced again, so clearing an error that is already clear emits
    // nothing.
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

#include "moc_MacMenuBarHelperBridge.cpp"
