#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/organization/appuninstaller/AppResidualType.h"
#include "platform/files/ScannedEntry.h"

// One leftover file or folder of an application; identified by its path.
struct AppResidualItem
{
    AppResidualItem() = default;
    AppResidualItem(const QString &path, const QString &name, qint64 size, AppResidualType type, bool isSelected);

    QString id;
    QString url;
    QString name;
    qint64 size = 0;
    AppResidualType type = AppResidualType::applicationSupport;
    bool isSelected = true;
    // Where the scan found it; removal acts only while it is still what the scan saw.
    std::optional<ScannedEntry> origin;

    bool operator==(const AppResidualItem &) const = default;
};

// One installed application as the scan found it; identified by its path.
struct InstalledAppItem
{
    InstalledAppItem() = default;
    InstalledAppItem(const QString &name, const QString &bundleFileName, const QString &version,
        const std::optional<QString> &bundleId, const QString &appURL, const std::optional<QString> &iconURL,
        const QStringList &aliases, qint64 mainSize, const QList<AppResidualItem> &residuals, bool isSystemApp);

    QString id;
    QString name;
    QString bundleFileName;
    QString version;
    std::optional<QString> bundleId;
    QString appURL;
    std::optional<QString> iconURL;
    QStringList aliases;
    qint64 mainSize = 0;
    QList<AppResidualItem> residuals;
    bool isSystemApp = false;
    // Where the scan found the bundle (not for flatpaks, which flatpak removes).
    std::optional<ScannedEntry> bundleOrigin;

    qint64 residualSize() const;
    qint64 totalSize() const;

    bool operator==(const InstalledAppItem &) const = default;
};

// The outcome of one uninstall.
struct UninstallResult
{
    QString appName;
    std::optional<QString> appURL;
    bool mainAppDeleted = false;
    QList<AppResidualItem> deletedResiduals;
    QList<AppResidualItem> failedResiduals;
    // Failed leftovers left alone because they are no longer what the scan saw (also in the
    // failed list).
    QList<AppResidualItem> changedResiduals;
    qint64 totalFreedBytes = 0;
    std::optional<QString> errorMessage;

    // Removed leftovers, plus one for the bundle when it is gone.
    int deletedCount() const { return int(deletedResiduals.size()) + (mainAppDeleted ? 1 : 0); }
};
