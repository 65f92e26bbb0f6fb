#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Addresses of the maker's site and download server. Both hosts are settings
// with fixed defaults, so tests can point them at a loopback server.
namespace AppSite {

inline const QString siteHostKey = QStringLiteral("app.site.host");
inline const QString downloadHostKey = QStringLiteral("app.download.host");
// The server of the update manifest, "host" or "host:port"; unset, no update check goes out.
inline const QString updateManifestHostKey = QStringLiteral("app.update.manifest-host");

QString siteHost();
QString downloadHost();

QUrl baseURL();
QUrl privacyURL();
QUrl termsURL();
QUrl downloadURL();
QUrl usageAnalyticsURL();
// "https://<manifest host>/mac/latest.json"; empty while no manifest host is configured.
QUrl macUpdateManifestURL();
QUrl filingLookupURL();

// The tool identifier of a site link "https://<site>/open/<id>", otherwise nothing.
std::optional<QString> toolID(const QUrl &url);

// https on the download host or the site host.
bool isTrustedMacDownloadURL(const QUrl &url);

} // namespace AppSite

// Tool links of the application's own scheme ("quorbex://open/<id>") and of the site.
namespace CrossPlatformToolLink {

std::optional<QString> toolID(const QUrl &url);

} // namespace CrossPlatformToolLink
