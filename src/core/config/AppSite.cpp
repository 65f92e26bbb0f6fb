/*
 * Builds https addresses on a configurable site host and recognises links that lead back to it.
 * The hosts are read from Settings on every call, so a changed setting shows in the next address
 * built. Link checks compare scheme and host lower-cased, then go by the path components. The
 * tool-link lookup at the end tries the application's own scheme first and hands other addresses
 * to the site check.
 */
#include "core/config/AppSite.h"

#include <QStringList>

#include "platform/settings/Settings.h"

namespace AppSite {

namespace {

QUrl siteAddress(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(siteHost());
    // The path must be empty or start with a slash, because QUrl treats a relative path after a
    // host as invalid.
    url.setPath(path);
    return url;
}

QStringList pathComponents(const QUrl &url)
{
    // Empty parts are dropped, so "/open/abc" and "/open/abc/" give the same two components.
    return url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QString siteHost()
{
    return Settings::standard().string(siteHostKey, QStringLiteral("tandrel.app"));
}

QString downloadHost()
{
    return Settings::standard().string(downloadHostKey, QStringLiteral("download.tandrel.app"));
}

QUrl baseURL()
{
    return siteAddress({});
}

QUrl privacyURL()
{
    return siteAddress(QStringLiteral("/privacy/"));
}

QUrl termsURL()
{
    return siteAddress(QStringLiteral("/terms/"));
}

QUrl downloadURL()
{
    return siteAddress(QStringLiteral("/download/"));
}

QUrl usageAnalyticsURL()
{
    return siteAddress(QStringLiteral("/api/app-usage/v2/events"));
}

QUrl macUpdateManifestURL()
{
    const QString host = Settings::standard().string(updateManifestHostKey).trimmed();
    if (host.isEmpty())
        return {};
    // The host is pasted in as text and judged after parsing: "host/x" makes the path
    // "/x/mac/latest.json" and is refused.
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/mac/latest.json"), QUrl::StrictMode);
    // Only a host and a port: anything else in the setting makes no address.
    if (!url.isValid() || url.host().isEmpty() || url.path() != QLatin1String("/mac/latest.json") || url.hasQuery()
        || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    return url;
}

QUrl filingLookupURL()
{
    return QUrl(QStringLiteral("https://beian.miit.gov.cn"));
}

std::optional<QString> toolID(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().toLower() != siteHost().toLower())
        return std::nullopt;
    const QStringList components = pathComponents(url);
    // "open" is matched case-sensitively, and components after the identifier are ignored.
    if (components.size() >= 2 && components.first() == QLatin1String("open"))
        return components.at(1);
    return std::nullopt;
}

bool isTrustedMacDownloadURL(const QUrl &url)
{
    if (url.scheme().toLower() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    // Without the emptiness test, an address with no host would match a host setting stored as
    // empty text.
    return !host.isEmpty() && (host == downloadHost().toLower() || host == siteHost().toLower());
}

} // namespace AppSite

namespace CrossPlatformToolLink {

std::optional<QString> toolID(const QUrl &url)
{
    if (url.scheme().toLower() == QLatin1String("quorbex") && url.host().toLower() == QLatin1String("open")) {
        const QStringList components = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (components.isEmpty())
            return std::nullopt;
        return components.first();
    }
    return AppSite::toolID(url);
}

} // namespace CrossPlatformToolLink
