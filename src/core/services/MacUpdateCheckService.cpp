/*
 * Holds the update state as one value and signals when it changes. Changes go through setState(),
 * which also remembers the manifest of the last available update, so that cancelling can bring
 * that offer back after another phase has replaced it. A request to start is ignored while a
 * check, download, verification or installation is under way.
 */
#include "core/services/MacUpdateCheckService.h"

#include "core/localization/AppLocalization.h"
#include "core/config/AppSite.h"

MacUpdateCheckService &MacUpdateCheckService::shared()
{
    static MacUpdateCheckService instance;
    return instance;
}

MacUpdateCheckService::MacUpdateCheckService(QObject *parent)
    : QObject(parent)
{
}

void MacUpdateCheckService::setState(const State &state)
{
    // Setting an equal state emits nothing, so listeners hear only of real changes.
    if (state == m_state)
        return;
    m_state = state;
    if (state.phase == Phase::available)
        m_lastAvailable = state.manifest;
    Q_EMIT stateChanged();
}

void MacUpdateCheckService::checkForUpdatesIfDue()
{
    // No update manifest is fetched by this build.
}

void MacUpdateCheckService::startInAppUpdate(const MacReleaseManifest &manifest)
{
    switch (m_state.phase) {
    case Phase::downloading:
    case Phase::verifying:
    case Phase::installing:
    case Phase::checking:
        return;
    default:
        break;
    }
    State next;
    next.phase = Phase::failed;
    if (!manifest.downloadURL.isValid() || !AppSite::isTrustedMacDownloadURL(manifest.downloadURL)) {
        next.text = AppLocalization::string(QStringLiteral("update.download.url-refused"));
    } else {
        // Stored directly, since setState() keeps a manifest only in the available phase;
        // cancelUpdateDownload() can then offer it again. A refused address leaves the remembered
        // manifest as it was.
        m_lastAvailable = manifest;
        next.text = AppLocalization::format(QStringLiteral("update.download.failed.format"),
                                           {AppLocalization::string(QStringLiteral("update.in-place-unavailable"))});
    }
    setState(next);
}

void MacUpdateCheckService::cancelUpdateDownload()
{
    State next;
    // With no remembered manifest, the default State is set.
    if (m_lastAvailable) {
        next.phase = Phase::available;
        next.manifest = *m_lastAvailable;
    }
    setState(next);
}
