/*
 * Holds the uninstaller screen's state and takes it through scan, selection, confirmation and
 * uninstall, emitting changed() as it moves. The slow work goes to the backend functions: their
 * progress is queued onto the model's thread, while their done callbacks write the state directly
 * and so have to arrive on that thread. The app list and the selection map are tied together by
 * the app's id. A scan refills both, and a finished uninstall trims the list by what was really
 * removed.
 */
#include "features/organization/appuninstaller/AppUninstallerViewModel.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"

// The lambdas hold the bare service pointer, so the service must outlive the model that uses this
// backend. Through this adapter an uninstall always yields a result and an empty error text;
// failures travel inside the result.
AppUninstallerViewModel::Backend AppUninstallerViewModel::Backend::forService(MacAppUninstallerService *service)
{
    Backend backend;
    backend.runningApps = [service] { return service->getRunningAppIdentifiers(); };
    backend.scan = [service](QObject *receiver, ScanProgress onProgress, ScanDone done) {
        service->scanInstalledApps(receiver, std::move(onProgress), std::move(done));
    };
    backend.uninstall = [service](const InstalledAppItem &app, const QSet<QString> &selection, QObject *receiver,
                            Progress onProgress, UninstallDone done) {
        service->uninstall(app, selection, true, receiver, std::move(onProgress),
            [done](const UninstallResult &result) { done(result, QString()); });
    };
    return backend;
}

AppUninstallerViewModel::AppUninstallerViewModel(Backend backend, QObject *parent)
    : QObject(parent)
    , progressText(AppLocalization::string(QStringLiteral("app-uninstaller.scanning")))
    , m_backend(std::move(backend))
{ }

void AppUninstallerViewModel::loadInstalledApps(std::function<void()> finished)
{
    // The old list stays in place while loading; only the flag and the progress change until the
    // scan delivers.
    isLoading = true;
    progressRatio = 0;
    progressText = AppLocalization::string(QStringLiteral("app-uninstaller.scanning"));
    emit changed();
    // Taken before the scan starts and published together with its list, so both change in one
    // update.
    const MacAppUninstallerService::RunningApps running = m_backend.runningApps();
    QPointer<AppUninstallerViewModel> self(this);
    m_backend.scan(
        this,
        [self](double fraction, const QString &text) {
            if (!self)
                return;
            // Progress may come from a worker thread, so the fields are written in a queued call
            // on the model's thread. The pointer is tested again there because the model can be
            // destroyed while the call waits.
            QMetaObject::invokeMethod(
                self.data(),
                [self, fraction, text] {
                    if (!self)
                        return;
                    self->progressRatio = fraction;
                    self->progressText = text;
                    emit self->changed();
                },
                Qt::QueuedConnection);
        },
        [this, running, finished](const QList<InstalledAppItem> &scanned) {
            runningBundleIds = running.bundleIds;
            runningAppPaths = running.paths;
            apps = scanned;
            isLoading = false;
            // A fresh scan selects every leftover again and replaces an earlier choice for the
            // same app id.
            for (const InstalledAppItem &app : apps) {
                QSet<QString> all;
                for (const AppResidualItem &residual : app.residuals)
                    all.insert(residual.id);
                selectedResidualMap.insert(app.id, all);
            }
            // Listeners see the new list before the caller's continuation runs.
            emit changed();
            if (finished)
                finished();
        });
}

void AppUninstallerViewModel::autoRefresh(std::function<void()> finished)
{
    // While an uninstall runs nothing is reloaded, but the continuation is still called at once,
    // so a caller waiting for it is not left hanging.
    if (!isUninstalling)
        loadInstalledApps(std::move(finished));
    else if (finished)
        finished();
}

QList<InstalledAppItem> AppUninstallerViewModel::filteredApps() const
{
    const QString query = searchText.trimmed();
    QList<InstalledAppItem> result;
    const auto contains = [&query](const QString &text) { return text.contains(query, Qt::CaseInsensitive); };
    for (const InstalledAppItem &app : apps) {
        // A blank search keeps every app. Otherwise the text may occur anywhere, in any case, in
        // the name, the file name, the bundle id or one alias.
        if (query.isEmpty() || contains(app.name) || contains(app.bundleFileName)
            || (app.bundleId && contains(*app.bundleId))
            || std::any_of(app.aliases.begin(), app.aliases.end(), contains))
            result << app;
    }
    if (sortDescendingSize) {
        // Apps of equal size keep the order of the scan, so the list does not jump between
        // refreshes of the view.
        std::stable_sort(result.begin(), result.end(),
            [](const InstalledAppItem &a, const InstalledAppItem &b) { return a.totalSize() > b.totalSize(); });
    } else {
        QLocale locale = AppLocalization::selectedLocale();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates); // the C collation has no numeric order
        QCollator collator(locale);
        // Digits compare as numbers: "App 2" comes before "App 10".
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(
            result.begin(), result.end(), [&collator](const InstalledAppItem &a, const InstalledAppItem &b) {
                return collator.compare(a.name, b.name) < 0;
            });
    }
    return result;
}

qint64 AppUninstallerViewModel::totalOccupiedBytes() const
{
    qint64 total = 0;
    // Covers the whole list, whatever the search text hides.
    for (const InstalledAppItem &app : apps)
        total += app.totalSize();
    return total;
}

bool AppUninstallerViewModel::isAppRunning(const InstalledAppItem &app) const
{
    // The service stores ids in lower case and paths cleaned, so both are brought to the same form
    // before the lookup.
    if (app.bundleId && runningBundleIds.contains(app.bundleId->toLower()))
        return true;
    return runningAppPaths.contains(QDir::cleanPath(app.appURL));
}

QSet<QString> AppUninstallerViewModel::effectiveSelection(const InstalledAppItem &app) const
{
    // An entry that is present but empty means that everything was deselected. Only a missing
    // entry means the default, which is all leftovers.
    const auto entry = selectedResidualMap.constFind(app.id);
    if (entry != selectedResidualMap.constEnd())
        return *entry;
    QSet<QString> all;
    for (const AppResidualItem &residual : app.residuals)
        all.insert(residual.id);
    return all;
}

void AppUninstallerViewModel::toggleResidualSelection(const QString &appID, const QString &residualID)
{
    QSet<QString> selection;
    const auto entry = selectedResidualMap.constFind(appID);
    if (entry != selectedResidualMap.constEnd()) {
        selection = *entry;
    } else {
        // Without an entry the toggle starts from the full selection: with three leftovers, the
        // first toggle leaves two selected. An unknown app id starts from an empty set.
        const auto app = std::find_if(
            apps.cbegin(), apps.cend(), [&appID](const InstalledAppItem &item) { return item.id == appID; });
        if (app != apps.cend())
            selection = effectiveSelection(*app);
    }
    // remove() returns false when the id was not in the set, and that is the case in which it has
    // to be added.
    if (!selection.remove(residualID))
        selection.insert(residualID);
    selectedResidualMap.insert(appID, selection);
    emit changed();
}

void AppUninstallerViewModel::toggleExpanded(const QString &appID)
{
    // Only one id is held, so opening a card closes the one that was open.
    if (expandedAppID == appID)
        expandedAppID.reset();
    else
        expandedAppID = appID;
    emit changed();
}

bool AppUninstallerViewModel::isExpanded(const InstalledAppItem &app) const
{
    // An app without leftovers counts as closed even when its id is the expanded one.
    return expandedAppID == app.id && !app.residuals.isEmpty();
}

QString AppUninstallerViewModel::fileNameTag(const InstalledAppItem &app)
{
    const QString fileName = QFileInfo(app.appURL).fileName();
    // The suffix is added only when a dot follows the bundle name: "foo" with "/a/foo.desktop"
    // gives "foo.desktop", while "foo" with "/a/foobar" stays "foo".
    if (!app.bundleFileName.isEmpty() && fileName.size() > app.bundleFileName.size()
        && fileName.startsWith(app.bundleFileName) && fileName.at(app.bundleFileName.size()) == QLatin1Char('.'))
        return app.bundleFileName + fileName.mid(app.bundleFileName.size());
    return app.bundleFileName;
}

bool AppUninstallerViewModel::shouldShowFileNameTag(const InstalledAppItem &app)
{
    const QString file = app.bundleFileName.trimmed();
    const QString name = app.name.trimmed();
    // The tag would only repeat the name here: "Foo" with the file "foo" shows none, "Files" with
    // "org.foo.Files" does.
    if (file.isEmpty() || name.compare(file, Qt::CaseInsensitive) == 0)
        return false;
    // The tag starts with the untrimmed bundle name, so its length cuts off exactly the suffix. A
    // name such as "foo.desktop" is then seen to equal the file's full name and gets no tag.
    const QString extension = fileNameTag(app).mid(app.bundleFileName.size());
    return extension.isEmpty() || name.compare(file + extension, Qt::CaseInsensitive) != 0;
}

QString AppUninstallerViewModel::confirmMessage(const InstalledAppItem &app) const
{
    const QString displayName
        = shouldShowFileNameTag(app) ? app.name + QStringLiteral(" (") + fileNameTag(app) + QLatin1Char(')') : app.name;
    QString message = AppLocalization::format(QStringLiteral("app-uninstaller.confirm-message"),
        {displayName, qlonglong(effectiveSelection(app).size()),
            ByteCountFormatter::string(app.totalSize(), AppLocalization::selectedLocale())});
    if (isAppRunning(app))
        message += QLatin1Char('\n') + AppLocalization::string(QStringLiteral("app-uninstaller.running-warning"));
    return message;
}

void AppUninstallerViewModel::requestUninstall(const InstalledAppItem &app)
{
    // Only opens the confirmation; nothing is removed before executeUninstall().
    appToUninstall = app;
    emit changed();
}

void AppUninstallerViewModel::cancelUninstall()
{
    appToUninstall.reset();
    emit changed();
}

void AppUninstallerViewModel::executeUninstall(const InstalledAppItem &app)
{
    // Read once and handed over, so later toggles do not alter the run. The confirmation closes
    // and the progress state opens under the same changed().
    const QSet<QString> selection = effectiveSelection(app);
    appToUninstall.reset();
    uninstallingAppTarget = app;
    isUninstalling = true;
    uninstallProgressStep = AppLocalization::format(QStringLiteral("app-uninstaller.preparing-uninstall"), {app.name});
    emit changed();
    QPointer<AppUninstallerViewModel> self(this);
    m_backend.uninstall(
        app, selection, this,
        [self](const QString &text) {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, text] {
                    if (!self)
                        return;
                    self->uninstallProgressStep = text;
                    emit self->changed();
                },
                Qt::QueuedConnection);
        },
        [this, app](const std::optional<UninstallResult> &outcome, const QString &error) {
            isUninstalling = false;
            uninstallingAppTarget.reset();
            UninstallResult result;
            // A backend that gives no result gets one built from the app and the error text. Its
            // mainAppDeleted stays false, so the app remains listed and can be located.
            if (outcome) {
                result = *outcome;
            } else {
                result.appName = app.name;
                result.appURL = app.appURL;
                result.errorMessage = AppLocalization::format(QStringLiteral("app-uninstaller.error-failed"), {error});
            }
            if (result.mainAppDeleted) {
                apps.erase(std::remove_if(apps.begin(), apps.end(),
                               [&app](const InstalledAppItem &item) { return item.id == app.id; }),
                    apps.end());
            } else if (!result.deletedResiduals.isEmpty()) {
                // The removed leftovers leave the card and its selection.
                QSet<QString> removed;
                for (const AppResidualItem &residual : result.deletedResiduals)
                    removed.insert(residual.id);
                // The app stays listed with its remaining leftovers, so its total size shrinks by
                // those removed.
                for (InstalledAppItem &item : apps) {
                    if (item.id == app.id)
                        item.residuals.removeIf(
                            [&removed](const AppResidualItem &residual) { return removed.contains(residual.id); });
                }
                const auto entry = selectedResidualMap.find(app.id);
                if (entry != selectedResidualMap.end())
                    *entry -= removed;
            }
            uninstallResult = result;
            emit changed();
        });
}

void AppUninstallerViewModel::closeResult()
{
    uninstallResult.reset();
    emit changed();
}

AppUninstallerViewModel::LocateAction AppUninstallerViewModel::locateAction(const UninstallResult &result)
{
    // A bundle that is still there comes first, then the first leftover that failed. When neither
    // applies, the kind is none and the path is empty.
    if (!result.mainAppDeleted && result.appURL)
        return {LocateAction::Kind::app, *result.appURL};
    if (!result.failedResiduals.isEmpty())
        return {LocateAction::Kind::residual, result.failedResiduals.first().url};
    return {};
}

#include "moc_AppUninstallerViewModel.cpp"
