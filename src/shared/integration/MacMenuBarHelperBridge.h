#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"

class MacNativeIntegration;

// Sends "launch", "configure" and "quit" to the menu-bar helper through the
// plug-in, as URLs of the helper's scheme carrying the application language
// and the chosen metric. A failure shows in error(); a failed "launch"
// also turns the helper setting off. GUI thread only.
class MacMenuBarHelperBridge final : public QObject
{
    Q_OBJECT

public:
    static inline const QString metricSettingKey = QStringLiteral("mac.menubar.metric");
    static inline const QString enabledSettingKey = QStringLiteral("mac.menubar.enabled");

    static MacMenuBarHelperBridge &shared();
    // A bridge over another integration instance (tests).
    explicit MacMenuBarHelperBridge(MacNativeIntegration &integration, QObject *parent = nullptr);

    // The last command's failure, read in the language of the moment.
    const std::optional<ProcessingError> &error() const { return m_error; }

    // Returns at once; the outcome arrives later in error() and the setting.
    void send(const QString &command);
    // Whether the desktop has a system tray; a failure without one says so rather than only
    // that the helper could not be reached.
    void setTrayCheck(std::function<bool()> trayAvailable) { m_trayAvailable = std::move(trayAvailable); }

    // The metrics the helper knows, by raw value.
    static const QStringList &metrics();
    // The stored metric, or "disk" when it is absent or unknown.
    static QString storedMetric();
    // pexilon-menubar://<command>?language=<code>&metric=<metric>; invalid when
    // no URL can be formed from the command.
    static QUrl commandUrl(const QString &command);

Q_SIGNALS:
    void errorChanged();

private:
    void finish(const QString &command, bool success);
    void setError(std::optional<ProcessingError> error);

    MacNativeIntegration &m_integration;
    std::optional<ProcessingError> m_error;
    std::function<bool()> m_trayAvailable;
};
