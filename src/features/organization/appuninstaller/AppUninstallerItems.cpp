/*
 * Builds the value records that a scan produces and an uninstall consumes, and sums their sizes.
 * The path given to either constructor also becomes the record's id, which selections and results
 * are matched by. The scan origins are not constructor arguments and stay empty until the scan
 * sets them.
 */
#include "features/organization/appuninstaller/AppUninstallerItems.h"

#include <QFileInfo>

AppResidualItem::AppResidualItem(
    const QString &path, const QString &name_, qint64 size_, AppResidualType type_, bool isSelected_)
    : id(path)
    , url(path)
    , name(name_)
    , size(size_)
    , type(type_)
    , isSelected(isSelected_)
{ }

InstalledAppItem::InstalledAppItem(const QString &name_, const QString &bundleFileName_, const QString &version_,
    const std::optional<QString> &bundleId_, const QString &appURL_, const std::optional<QString> &iconURL_,
    const QStringList &aliases_, qint64 mainSize_, const QList<AppResidualItem> &residuals_, bool isSystemApp_)
    : id(appURL_)
    , name(name_)
    , bundleFileName(bundleFileName_)
    , version(version_)
    , bundleId(bundleId_)
    , appURL(appURL_)
    , iconURL(iconURL_)
    , aliases(aliases_)
    , mainSize(mainSize_)
    , residuals(residuals_)
    , isSystemApp(isSystemApp_)
{
    // An empty name is derived from the path: "/a/org.foo.App.desktop" gives "org.foo.App", since
    // only the last suffix is cut.
    if (bundleFileName.isEmpty())
        bundleFileName = QFileInfo(appURL).completeBaseName();
}

qint64 InstalledAppItem::residualSize() const
{
    qint64 total = 0;
    // Counts every listed leftover, whether or not it is selected.
    for (const AppResidualItem &residual : residuals)
        total += residual.size;
    return total;
}

qint64 InstalledAppItem::totalSize() const
{
    return mainSize + residualSize();
}
