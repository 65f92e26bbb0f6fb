// The uninstaller screen's state over a service stand-in whose scans and uninstalls the tests
// finish when they choose.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/organization/appuninstaller/AppUninstallerViewModel.h"
#include "platform/format/ByteCountFormatter.h"
#include "support/TestTexts.h"
#include "support/EventWait.h"

namespace {

using Model = AppUninstallerViewModel;

// The second argument is the last path segment, so "/h/.cache/a10" gives "a10". Only the path and
// the size vary between the leftovers in these tests.
AppResidualItem residual(const QString &path, qint64 size)
{
    return AppResidualItem(path, path.section(QLatin1Char('/'), -1), size, AppResidualType::caches, true);
}

// Builds an app whose path follows from its file name. Without an explicit file, the name is
// lower-cased and loses its spaces, so "Alpha Editor" becomes "/apps/alphaeditor.desktop". Two
// apps in one test therefore need names that still differ after that step, or they end up with the
// same path.
InstalledAppItem appUninstallerViewModelApp(const QString &name, qint64 mainSize,
    const QList<AppResidualItem> &residuals = {}, const std::optional<QString> &bundleId = std::nullopt,
    const QStringList &aliases = {}, const QString &file = {})
{
    const QString fileName = file.isEmpty() ? name.toLower().remove(QLatin1Char(' ')) : file;
    return InstalledAppItem(name, fileName, QStringLiteral("1.0"), bundleId,
        QStringLiteral("/apps/") + fileName + QStringLiteral(".desktop"), std::nullopt, aliases, mainSize, residuals,
        false);
}

// Scans hand back `scanned` with the given progress; uninstalls wait for `finish`.
struct FakeService
{
    QList<InstalledAppItem> scanned;
    MacAppUninstallerService::RunningApps running;
    int scans = 0;
    // Keeps each uninstall request with the selection it was given, so a test can check both how
    // often the engine was asked and what it was asked to remove.
    QList<QPair<InstalledAppItem, QSet<QString>>> uninstalls;
    Model::Backend::Progress progress;
    Model::Backend::UninstallDone done;

    // The callbacks capture this object by pointer. It has to outlive the model that receives them
    // and must stay at the same address, so declare the service before the model.
    Model::Backend backend()
    {
        Model::Backend b;
        b.runningApps = [this] { return running; };
        b.scan = [this](QObject *receiver, Model::Backend::ScanProgress onProgress, Model::Backend::ScanDone finished) {
            ++scans;
            // Progress is reported synchronously, while the model is still inside its own load
            // call. That lets a test observe that the model defers applying it.
            onProgress(0.5, QStringLiteral("half"));
            // The list is copied now, so the pending finish delivers what was set when the scan
            // began, even if a test changes the scanned list afterwards.
            const QList<InstalledAppItem> list = scanned;
            // The finish arrives on a later turn of the event loop and is tied to the receiver, so
            // it is dropped if the receiver is destroyed first.
            QTimer::singleShot(0, receiver, [finished, list] { finished(list); });
        };
        // Nothing completes here. The two callbacks are stored for the test to call, and a second
        // uninstall would overwrite those of the first.
        b.uninstall = [this](const InstalledAppItem &item, const QSet<QString> &selection, QObject *,
                          Model::Backend::Progress onProgress, Model::Backend::UninstallDone finished) {
            uninstalls.append({item, selection});
            progress = std::move(onProgress);
            done = std::move(finished);
        };
        return b;
    }
};

// The names in order, joined by "|".
std::string appUninstallerViewModelNames(const QList<InstalledAppItem> &list)
{
    // Joining gives one string that checks membership and order together; an empty list becomes
    // "".
    QStringList result;
    for (const InstalledAppItem &item : list)
        result << item.name;
    return result.join(QLatin1Char('|')).toStdString();
}

// A model that has finished its first scan. Member order matters: the service is built before the
// model asks it for a backend, and is destroyed after the model.
struct Loaded
{
    FakeService service;
    Model model {service.backend()};

    explicit Loaded(const QList<InstalledAppItem> &apps)
    {
        // Must be set before loading, because the scan copies the list at the moment it starts.
        service.scanned = apps;
        load();
    }
    void load()
    {
        model.loadInstalledApps();
        // The model already reports loading from construction, so this wait ends only after the
        // timer has delivered the scanned list.
        assertEventually([this] { return !model.isLoading; });
    }
};

TEST(AppUninstallerViewModel, StartsScanningAndAppliesQueuedProgress)
{
    FakeService service;
    Model model(service.backend());
    // Loading is reported before any scan has been requested, so the screen opens in its scanning
    // state.
    EXPECT_TRUE(model.isLoading);
    EXPECT_EQ(model.progressRatio, 0.0);
    EXPECT_EQ(model.progressText, AppLocalization::string(QStringLiteral("app-uninstaller.scanning")));
    model.loadInstalledApps();
    EXPECT_EQ(model.progressRatio, 0.0); // progress arrives queued
    assertEventually([&] { return model.progressText == QStringLiteral("half"); });
    // The wait was on the text alone, so the ratio has to be in place by the time the text is.
    EXPECT_EQ(model.progressRatio, 0.5);
}

TEST(AppUninstallerViewModel, SearchMatchesNamesFilesIdsAndAliases)
{
    // "betatool" occurs only in Beta's id and "zeich" only in Gamma's alias, so those queries
    // prove that these fields are searched. Gamma also has no id, which the search must tolerate.
    const QList<InstalledAppItem> apps = {
        appUninstallerViewModelApp(QStringLiteral("Alpha Editor"), 300, {}, QStringLiteral("org.example.Alpha")),
        appUninstallerViewModelApp(QStringLiteral("Beta"), 200, {}, QStringLiteral("org.example.BetaTool")),
        appUninstallerViewModelApp(QStringLiteral("Gamma"), 100, {}, std::nullopt, {QStringLiteral("Zeichner")}),
    };
    Loaded loaded(apps);
    // A blank query lists everything, largest first by default (300, 200, 100). Surrounding
    // whitespace and letter case are ignored, so "  EDITOR\n" still finds "Alpha Editor".
    const struct
    {
        QString query;
        std::string expected;
    } cases[] = {
        {QStringLiteral(" \n\t "), "Alpha Editor|Beta|Gamma"}, {QStringLiteral("alpha"), "Alpha Editor"},
        {QStringLiteral("  EDITOR\n"), "Alpha Editor"}, {QStringLiteral("betatool"), "Beta"},
        {QStringLiteral("zeich"), "Gamma"}, {QStringLiteral("1.0"), ""}, // the version is not searched
        {QStringLiteral("/apps/"), ""},                                  // nor the path
    };
    for (const auto &c : cases) {
        loaded.model.searchText = c.query;
        EXPECT_EQ(appUninstallerViewModelNames(loaded.model.filteredApps()), c.expected) << c.query.toStdString();
    }
    // The search narrows the filtered list only. The full list keeps 3 apps and the total stays
    // 300 + 200 + 100 = 600.
    loaded.model.searchText = QStringLiteral("alpha");
    EXPECT_EQ(loaded.model.apps.size(), 3);
    EXPECT_EQ(loaded.model.totalOccupiedBytes(), 600);
}

TEST(AppUninstallerViewModel, SortsBySizeStablyOrByNaturalName)
{
    // "App 10" takes 100 plus a 50 byte leftover, which ties it at 150 with the next two. The tie
    // shows that leftovers count towards the size and that equal sizes keep their scan order.
    const QList<InstalledAppItem> apps = {
        appUninstallerViewModelApp(QStringLiteral("App 10"), 100, {residual(QStringLiteral("/h/.cache/a10"), 50)}),
        appUninstallerViewModelApp(QStringLiteral("app 2"), 150),
        appUninstallerViewModelApp(QStringLiteral("App 1"), 150),
        appUninstallerViewModelApp(QStringLiteral("Big"), 900),
    };
    Loaded loaded(apps);
    EXPECT_EQ(appUninstallerViewModelNames(loaded.model.filteredApps()), "Big|App 10|app 2|App 1");
    loaded.model.searchText = QStringLiteral("app");
    // Natural order compares the numbers as numbers and ignores case: 1, 2, 10. A plain text
    // comparison would put "App 10" ahead of "app 2".
    loaded.model.sortDescendingSize = false;
    EXPECT_EQ(appUninstallerViewModelNames(loaded.model.filteredApps()), "App 1|app 2|App 10");
    // Going back to size restores the scan order among the ties, so the name sort must not have
    // reordered the underlying list.
    loaded.model.sortDescendingSize = true;
    EXPECT_EQ(appUninstallerViewModelNames(loaded.model.filteredApps()), "App 10|app 2|App 1");
}

TEST(AppUninstallerViewModel, ReloadSelectsEveryLeftoverAgain)
{
    const InstalledAppItem item = appUninstallerViewModelApp(QStringLiteral("Alpha"), 10,
        {residual(QStringLiteral("/h/.cache/alpha"), 5), residual(QStringLiteral("/h/.config/alpha"), 5)});
    Loaded loaded({item});
    // With nothing chosen yet, every leftover counts as selected, so the first toggle unticks one
    // and leaves the other.
    loaded.model.toggleResidualSelection(item.id, item.residuals[0].id);
    EXPECT_EQ(loaded.model.effectiveSelection(item), QSet<QString> {item.residuals[1].id});
    // The second scan returns the same item, yet the earlier untick must not survive it.
    loaded.load();
    EXPECT_EQ(loaded.model.effectiveSelection(item).size(), 2);
}

TEST(AppUninstallerViewModel, RunningByIdOrByPath)
{
    // The id differs in case from the running one set below, so the match has to ignore case.
    const InstalledAppItem byId
        = appUninstallerViewModelApp(QStringLiteral("Alpha"), 1, {}, QStringLiteral("Org.Example.Alpha"));
    // This id is absent from the running ids; the app can be recognised by its path alone.
    const InstalledAppItem byPath
        = appUninstallerViewModelApp(QStringLiteral("Beta"), 1, {}, QStringLiteral("org.example.beta"));
    const InstalledAppItem idle = appUninstallerViewModelApp(QStringLiteral("Gamma"), 1);
    FakeService service;
    service.scanned = {byId, byPath, idle};
    service.running.bundleIds = {QStringLiteral("org.example.alpha")};
    service.running.paths = {byPath.appURL};
    Model model(service.backend());
    model.loadInstalledApps();
    assertEventually([&] { return !model.isLoading; });
    EXPECT_TRUE(model.isAppRunning(byId));
    EXPECT_TRUE(model.isAppRunning(byPath));
    EXPECT_FALSE(model.isAppRunning(idle));
}

TEST(AppUninstallerViewModel, TogglingStartsFromTheEffectiveSelection)
{
    const InstalledAppItem item = appUninstallerViewModelApp(
        QStringLiteral("Alpha"), 10, {residual(QStringLiteral("/h/a"), 1), residual(QStringLiteral("/h/b"), 1)});
    FakeService service;
    Model model(service.backend());
    // The list is assigned directly, without a scan, so no selection is stored for the item when
    // the first toggle comes.
    model.apps = {item};
    model.toggleResidualSelection(item.id, item.residuals[0].id);
    // Starting from an empty set would have left the first leftover selected instead of the
    // second.
    EXPECT_EQ(model.selectedResidualMap.value(item.id), QSet<QString> {item.residuals[1].id});
    // An id with no listed app has no leftovers to start from, so the toggle adds to an empty set.
    model.toggleResidualSelection(QStringLiteral("/apps/unknown.desktop"), QStringLiteral("/h/x"));
    EXPECT_EQ(model.selectedResidualMap.value(QStringLiteral("/apps/unknown.desktop")),
        QSet<QString> {QStringLiteral("/h/x")});
}

TEST(AppUninstallerViewModel, OneCardOpenAndNoneWithoutLeftovers)
{
    const InstalledAppItem a
        = appUninstallerViewModelApp(QStringLiteral("Alpha"), 1, {residual(QStringLiteral("/h/a"), 1)});
    const InstalledAppItem b
        = appUninstallerViewModelApp(QStringLiteral("Beta"), 1, {residual(QStringLiteral("/h/b"), 1)});
    const InstalledAppItem bare = appUninstallerViewModelApp(QStringLiteral("Bare"), 1);
    FakeService service;
    Model model(service.backend());
    model.toggleExpanded(a.id);
    // Opening the second card closes the first, since a single id records which one is open.
    model.toggleExpanded(b.id);
    EXPECT_FALSE(model.isExpanded(a));
    EXPECT_TRUE(model.isExpanded(b));
    model.toggleExpanded(b.id);
    EXPECT_FALSE(model.isExpanded(b));
    // The id is set directly to show that an app without leftovers reads as closed even when it is
    // the recorded one.
    model.expandedAppID = bare.id;
    EXPECT_FALSE(model.isExpanded(bare));
}

TEST(AppUninstallerViewModel, FileNameTagRule)
{
    // The tag is hidden when it matches the name apart from case and outer spaces, or when the
    // file name is blank. Extensions count in that comparison: "Viewer.app" against
    // "Viewer.desktop" differs, so the tag shows. The tag text is checked in the hidden rows too.
    const struct
    {
        const char *name;
        const char *file;
        const char *appFile;
        bool shown;
        const char *tag;
    } cases[] = {
        {"Viewer", " viewer ", "viewer.desktop", false, " viewer "},
        {"viewer.desktop", "Viewer", "Viewer.desktop", false, "Viewer.desktop"},
        {"Viewer.AppImage", "Viewer", "Viewer.AppImage", false, "Viewer.AppImage"},
        {"Viewer.app", "Viewer", "Viewer.desktop", true, "Viewer.desktop"},
        {"Viewer", "  ", "x.desktop", false, "  "},
        {"Photo Viewer", "org.example.Viewer", "org.example.Viewer", true, "org.example.Viewer"},
    };
    for (const auto &c : cases) {
        InstalledAppItem item = appUninstallerViewModelApp(s(c.name), 1);
        // These two assignments replace what the helper derived from the name, so a row can pair
        // any name, file name and path.
        item.bundleFileName = s(c.file);
        item.appURL = QStringLiteral("/apps/") + s(c.appFile);
        EXPECT_EQ(Model::shouldShowFileNameTag(item), c.shown) << c.name;
        EXPECT_EQ(Model::fileNameTag(item), s(c.tag)) << c.name;
    }
    // The file name "pv" leads to "/apps/pv.desktop", and the message shows that last segment,
    // extension included, in brackets after the name.
    InstalledAppItem tagged
        = appUninstallerViewModelApp(QStringLiteral("Photo Viewer"), 1, {}, std::nullopt, {}, QStringLiteral("pv"));
    FakeService service;
    Model model(service.backend());
    EXPECT_TRUE(model.confirmMessage(tagged).startsWith(QStringLiteral("Photo Viewer (pv.desktop) ")));
}

TEST(AppUninstallerViewModel, ConfirmMessageCountsTheSelectionAndWarnsWhenRunning)
{
    QList<AppResidualItem> leftovers;
    for (int i = 0; i < 5; ++i)
        leftovers << residual(QStringLiteral("/h/r%1").arg(i), 1000);
    const InstalledAppItem item
        = appUninstallerViewModelApp(QStringLiteral("Alpha"), 5000, leftovers, QStringLiteral("org.example.alpha"));
    FakeService service;
    Model model(service.backend());
    model.apps = {item};
    // Unticking two of five leftovers makes the message count 3. The size it expects is 5000 + 5 ×
    // 1000 = 10000, which covers the unticked ones as well.
    model.toggleResidualSelection(item.id, leftovers[0].id);
    model.toggleResidualSelection(item.id, leftovers[3].id);
    const QString size = ByteCountFormatter::string(10000, AppLocalization::selectedLocale());
    EXPECT_EQ(model.confirmMessage(item),
        AppLocalization::format(
            QStringLiteral("app-uninstaller.confirm-message"), {QStringLiteral("Alpha"), qlonglong(3), size}));
    // Set directly rather than through a scan. The warning has to come last, on a line of its own.
    model.runningBundleIds = {QStringLiteral("org.example.alpha")};
    EXPECT_TRUE(model.confirmMessage(item).endsWith(
        QLatin1Char('\n') + AppLocalization::string(QStringLiteral("app-uninstaller.running-warning"))));
}

struct FlowCase
{
    const char *what;
    bool mapEntry;                         // the selection is stored (with the first leftover unticked)
    // Needs mapEntry as well: the first toggle unticks one leftover and this one unticks the
    // other. Without it, the second toggle alone would leave the first leftover selected.
    bool emptySelection;                   // every leftover unticked
    std::optional<UninstallResult> result; // none: the engine fails
    bool staysListed;
    Model::LocateAction::Kind locate;
    // Read only in rows where the app stays listed.
    int residualsLeft; // on the card after the run
};

TEST(AppUninstallerViewModel, UninstallFlow)
{
    const InstalledAppItem item = appUninstallerViewModelApp(
        QStringLiteral("Alpha"), 100, {residual(QStringLiteral("/h/a"), 10), residual(QStringLiteral("/h/b"), 20)});
    // Builds the engine's answer for a row; the freed bytes are the sum of the removed leftovers.
    const auto result = [&](bool deleted, QList<AppResidualItem> removed, QList<AppResidualItem> failed) {
        UninstallResult r;
        r.appName = item.name;
        r.appURL = item.appURL;
        r.mainAppDeleted = deleted;
        r.deletedResiduals = removed;
        r.failedResiduals = failed;
        for (const AppResidualItem &x : removed)
            r.totalFreedBytes += x.size;
        return r;
    };
    // What to locate follows from what remains: the app itself if it was not deleted, otherwise a
    // leftover that failed, otherwise nothing.
    const FlowCase cases[] = {
        {"gone, all leftovers", false, false, result(true, item.residuals, {}), false, Model::LocateAction::Kind::none,
            0},
        {"gone, nothing selected", true, true, result(true, {}, {}), false, Model::LocateAction::Kind::none, 0},
        {"gone with a failure", false, false, result(true, {item.residuals[0]}, {item.residuals[1]}), false,
            Model::LocateAction::Kind::residual, 0},
        {"kept, one removed", true, false, result(false, {item.residuals[1]}, {}), true, Model::LocateAction::Kind::app,
            1},
        {"engine failure", false, false, std::nullopt, true, Model::LocateAction::Kind::app, 2},
    };
    for (const FlowCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model and service for each row, so the scan and uninstall counters below start
        // from zero.
        Loaded loaded({item, appUninstallerViewModelApp(QStringLiteral("Beta"), 1)});
        Model &model = loaded.model;
        // Dropping the stored entry makes the uninstall fall back on the default selection, which
        // is both leftovers.
        if (!c.mapEntry)
            model.selectedResidualMap.remove(item.id);
        if (c.mapEntry)
            model.toggleResidualSelection(item.id, item.residuals[0].id);
        if (c.emptySelection)
            model.toggleResidualSelection(item.id, item.residuals[1].id);
        model.requestUninstall(item);
        model.executeUninstall(item);
        EXPECT_FALSE(model.appToUninstall);
        EXPECT_TRUE(model.isUninstalling);
        ASSERT_EQ(loaded.service.uninstalls.size(), 1);
        // Mirrors the toggles above: both leftovers by default, the second alone after one untick,
        // and none after two.
        QSet<QString> expected = {item.residuals[0].id, item.residuals[1].id};
        if (c.mapEntry)
            expected.remove(item.residuals[0].id);
        if (c.emptySelection)
            expected.clear();
        EXPECT_EQ(loaded.service.uninstalls[0].second, expected);
        // This text is in place before the engine has reported any step.
        EXPECT_EQ(model.uninstallProgressStep,
            AppLocalization::format(QStringLiteral("app-uninstaller.preparing-uninstall"), {item.name}));
        loaded.service.progress(QStringLiteral("step one"));
        assertEventually([&] { return model.uninstallProgressStep == QStringLiteral("step one"); });

        // The foreground return under the overlay leaves the list and its selection alone.
        model.autoRefresh();
        EXPECT_EQ(loaded.service.scans, 1);

        // The checks that follow do not wait, so the model has to apply the outcome within this
        // call. The error text is passed in every row but is checked only where there is no
        // result.
        loaded.service.done(c.result, QStringLiteral("disk on fire"));
        EXPECT_FALSE(model.isUninstalling);
        EXPECT_FALSE(model.uninstallingAppTarget);
        // Asserted rather than expected, because the result is dereferenced below.
        ASSERT_TRUE(model.uninstallResult);
        const bool listed = std::any_of(
            model.apps.begin(), model.apps.end(), [&](const InstalledAppItem &x) { return x.id == item.id; });
        EXPECT_EQ(listed, c.staysListed);
        EXPECT_EQ(Model::locateAction(*model.uninstallResult).kind, c.locate);
        if (listed) {
            const InstalledAppItem &kept = model.apps[0];
            EXPECT_EQ(kept.residuals.size(), c.residualsLeft);
            // In the "kept" row the unticked 10 byte leftover remains, giving 110; after an engine
            // failure both remain, giving 130.
            EXPECT_EQ(kept.totalSize(), 100 + (c.residualsLeft == 1 ? 10 : 30));
            // A selection larger than the remaining leftovers would mean that removed ones are
            // still ticked.
            EXPECT_TRUE(model.effectiveSelection(kept).size() <= kept.residuals.size());
        }
        // With no result from the engine, the model makes one itself: nothing deleted, nothing
        // freed, and the app's path kept so that it can still be located.
        if (!c.result) {
            EXPECT_FALSE(model.uninstallResult->mainAppDeleted);
            EXPECT_EQ(model.uninstallResult->totalFreedBytes, 0);
            EXPECT_EQ(model.uninstallResult->appURL, item.appURL);
            EXPECT_EQ(model.uninstallResult->errorMessage,
                AppLocalization::format(
                    QStringLiteral("app-uninstaller.error-failed"), {QStringLiteral("disk on fire")}));
        }
        model.closeResult();
        EXPECT_FALSE(model.uninstallResult);
    }
}

} // namespace
