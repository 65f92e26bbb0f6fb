// The home screen and the galleries on the offscreen platform: sampling tied to
// visibility, the pulse card, drops and their dispatch, pins, categories, the
// newest results and the gallery's states.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QHelpEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "features/home/DashboardHeaderCard.h"
#include "features/home/DashboardRecentItemsSection.h"
#include "features/home/MacHomeDashboardView.h"
#include "features/home/HomeToolLists.h"
#include "features/home/PinnedToolsEditor.h"
#include "features/home/SidebarView.h"
#include "features/home/MacToolCard.h"
#include "features/home/ToolCatalog.h"
#include "features/home/MacToolGalleryView.h"
#include "features/home/UniversalDropZoneCard.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "shared/AppTheme.h"
#include "shared/mactasks/MacTaskCoordinator.h"
#include "support/InstalledVideoBatch.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Declared ahead of its definition because HomeScreen::drop() below already calls it.
void homeScreenSettle();

// The views under test read settings, the import inbox and the video batch, all shared by the
// process. The fixture resets them around each test, so pins, recents or waiting files cannot leak
// from one test to the next. The folder and history come from ScreenFixture.
class HomeScreen : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // Many checks compare finished English sentences, so the language is set before a view is
        // built.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        Settings::standard().remove(HomeToolLists::pinnedSettingKey);
        Settings::standard().remove(HomeToolLists::recentSettingKey);
        MacFileImportInbox::shared().clear();
        installedVideoBatch().clear();
    }
    void TearDown() override
    {
        // SetUp sets the language again, so the removal has to come after this call.
        SetUp();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    // The file is closed when it goes out of scope, so its content is on disk once the path is
    // returned. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    QString makeFile(const QString &name) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        return path;
    }

    // Returns what follows the prefix in the names of matching widgets, so the result can be
    // compared directly with a list of tool identifiers in child order.
    static QStringList objectNames(const QWidget &root, const QString &prefix)
    {
        QStringList names;
        // The prefixes contain dots, which would match any character if they were not escaped.
        const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(prefix));
        for (const QWidget *widget : root.findChildren<QWidget *>(pattern)) {
            // When the root is shown, hidden children are left out. When the root was never shown,
            // each match counts, so the helper also serves views that are not on screen.
            if (widget->isVisibleTo(&root) || !root.isVisible())
                names << widget->objectName().mid(prefix.size());
        }
        return names;
    }

    // Takes over the data object: callers allocate it and must not delete or reuse it afterwards.
    static void drop(QWidget *target, QMimeData *data)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // A widget normally receives a drop only after it has been asked on entry, so the enter
        // event is sent first.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        // sendEvent returns only after the target has handled the event, so the data is no longer
        // needed by the time it is deleted.
        delete data;
        homeScreenSettle();
    }
};

// Runs pending deletions of replaced widgets, so lookups find only the current ones.
void homeScreenSettle()
{
    // processEvents does not carry out deleteLater() requests when called like this, so they are
    // sent explicitly. Without it a lookup by object name could return a card that has already
    // been replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Then the queued updates and layout requests caused by the change are handled.
    QCoreApplication::processEvents();
}

// A label that cannot be found gives a recognisable text, so the comparison fails with a readable
// message instead of a null pointer crash.
QString homeScreenLabelText(const QWidget &root, const QString &name)
{
    const auto *label = root.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

TEST_F(HomeScreen, SamplesOnlyWhileShown)
{
    // Building the view must start nothing: no polling, no timer and no hardware read until it is
    // shown.
    MacHomeDashboardView hidden(nullptr, {}, {});
    EXPECT_FALSE(hidden.isPollingActive());
    EXPECT_FALSE(hidden.isSamplingScheduled());
    EXPECT_EQ(hidden.hardwareFetchCount(), 0);

    ManualClock clock;
    // The manual clock governs only the pause between samples. The samples themselves are taken
    // from the real machine in the background, hence the generous waiting limits.
    MacHomeDashboardView view(nullptr, {}, {}, nullptr, MacSystemMonitorService::shared(), nullptr, clock);
    view.resize(1100, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isPollingActive());
    EXPECT_EQ(view.hardwareFetchCount(), 1);
    // The first sample has to be in before the clock moves, because the pause is counted from the
    // end of the last one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.sampleCount() == 1; }, 30000));
    // The next snapshot is asked for once the pause after the last one has passed.
    clock.advance(MacHomeDashboardView::samplingIntervalMs - 1);
    // Gives a timer that fires too early the chance to show itself; one millisecond before the end
    // the count must still be 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.sampleCount(), 1);
    EXPECT_TRUE(view.isSamplingScheduled());
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.sampleCount() >= 2; }, 30000));
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(view.hardwareInfo().has_value());
    EXPECT_GT(view.hardwareInfo()->coreCount, 0);
    // The screen shows no process list, so its samples read none.
    EXPECT_TRUE(view.snapshot()->topProcesses.isEmpty());
    // Live figures of this machine, never the dash once memory and disk were read.
    EXPECT_TRUE(homeScreenLabelText(view, QStringLiteral("dashboard.live.memorychip")).endsWith(QLatin1Char('%')));
    EXPECT_TRUE(homeScreenLabelText(view, QStringLiteral("dashboard.live.internaldrive")).endsWith(QLatin1Char('%')));
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("dashboard.loading"))->isVisible());

    // Hiding stops the polling at once, although a fetch already running may still finish.
    view.hide();
    EXPECT_FALSE(view.isPollingActive());
    // Once the fetch under way (if any) has come back, nothing is timed or in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isSamplingScheduled(); }, 10000));
    // Taken only after the wait above; read earlier, it could miss the sample still under way and
    // make the next comparison fail by chance.
    const int stopped = view.sampleCount();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.sampleCount(), stopped);
    EXPECT_FALSE(view.isSamplingScheduled());

    view.show();
    EXPECT_TRUE(view.isPollingActive());
    EXPECT_EQ(view.hardwareFetchCount(), 2) << "the hardware is read again on each appearance";
    // The clock has not moved since the second sample, so a new appearance has to sample straight
    // away and not wait out the pause.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.sampleCount() > stopped; }, 30000));
    view.hide();
    // The monitor service outlives this test, so its work is allowed to end before the view and
    // the clock go out of scope.
    MacSystemMonitorService::shared().waitForIdle();
}

TEST_F(HomeScreen, PulseCardShowsADashForAFigureItCannotRead)
{
    // Builds a snapshot with the named figures marked as unavailable. A missing processor figure
    // also gets the ratio 0, so a card that ignored the mark would show 0% and not the dash.
    auto sample = [](QSet<QString> missing) {
        SystemResourceSnapshot s;
        s.unavailableMetrics = missing;
        s.cpuLoadRatio = missing.contains(SystemResourceSnapshot::cpuMetric) ? 0 : 0.424;
        s.memoryUsageRatio = 0.999;
        // Memory and disk share the ratio 0.999 but read differently: memory is rounded to 100%,
        // while the disk is cut to 99%.
        s.diskUsageRatio = 0.999;
        s.downloadBytesPerSec = 1048576;
        // The largest rate still written in plain bytes; 1048576 above is exactly 1024 times 1024
        // and shows as 1.0 MB/s.
        s.uploadBytesPerSec = 1023;
        return s;
    };
    const QString cpu = SystemResourceSnapshot::cpuMetric;
    const QString disk = SystemResourceSnapshot::diskMetric;
    const QString dash = QStringLiteral("\u2014");
    struct Case
    {
        const char *name;
        // The snapshots are given to one card in this order, since what it shows depends on the
        // earlier ones too.
        QList<QSet<QString>> samples;
        bool gauges;
        QString cpuText;
        QString diskText;
    };
    // The gauges wait for the first sample that has a processor figure. A missing disk figure does
    // not hold them back, and once shown they stay, with a dash for whatever the newest sample
    // lacks.
    const Case cases[] = {
        {"first sample lacks the processor", {{cpu}}, false, dash, dash},
        {"a complete first sample", {{}}, true, QStringLiteral("42%"), QStringLiteral("99%")},
        {"the second sample shows what it has", {{cpu}, {disk}}, true, QStringLiteral("42%"), dash},
        {"gauges stay once shown", {{}, {cpu}}, true, dash, QStringLiteral("99%")},
    };
    for (const Case &c : cases) {
        DashboardHeaderCard card;
        card.resize(900, 160);
        card.show();
        for (const QSet<QString> &missing : c.samples)
            card.setSnapshot(sample(missing));
        EXPECT_EQ(card.showsGauges(), c.gauges) << c.name;
        // The loading notice and the gauges exclude each other. isVisible() is true only under a
        // visible parent, which is why the card was shown first.
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("dashboard.loading"))->isVisible(), !c.gauges) << c.name;
        // Before the gauges appear there are no figures to compare, so the texts of that row are
        // not used.
        if (!c.gauges)
            continue;
        EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.live.cpu")), c.cpuText) << c.name;
        EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.live.memorychip")), QStringLiteral("100%"))
            << c.name;
        EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.live.internaldrive")), c.diskText) << c.name;
        EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.live.download")), QStringLiteral("1.0 MB/s"))
            << c.name;
        EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.live.upload")), QStringLiteral("1023 B/s"))
            << c.name;
    }

    // The hardware line and the health-check toggle's label.
    DashboardHeaderCard card;
    EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.subtitle")),
        AppLocalization::string(QStringLiteral("mac.subtitle")));
    // This card is never shown, so isVisible() would be false for each child; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("dashboard.model"))->isHidden());
    // 16 is widened before the shift, because 16 << 30 does not fit a 32-bit int. The result is 16
    // times 1024 cubed and reads as 16 GB.
    SystemHardwareInfo info {QStringLiteral("ThinkPad X1"), QStringLiteral("Core i7"), 8, quint64(16) << 30, QString(),
        QString(), std::nullopt};
    card.setHardwareInfo(info);
    EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.model")), QStringLiteral("ThinkPad X1"));
    // The processor, core count and memory replace the general subtitle once the hardware is
    // known.
    EXPECT_EQ(homeScreenLabelText(card, QStringLiteral("dashboard.subtitle")),
        QStringLiteral("Core i7 · 8-core processor · 16 GB memory"));
    auto *toggle = card.findChild<QPushButton *>(QStringLiteral("dashboard.health-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), AppLocalization::string(QStringLiteral("系统体检")));
    card.setShowHealthCheck(true);
    // The button's name changes with its state, so a screen reader hears what the next press will
    // do.
    EXPECT_EQ(toggle->accessibleName(), AppLocalization::string(QStringLiteral("收起体检")));
}

TEST_F(HomeScreen, HealthCheckCardFollowsTheToggle)
{
    QList<MacSidebarDestination> selected;
    // The lambda stores each destination by reference, so the list is declared before the view and
    // outlives it.
    MacHomeDashboardView view(nullptr, {}, [&](const MacSidebarDestination &d) { selected << d; });
    EXPECT_FALSE(view.isHealthCheckCardShown());
    view.findChild<QPushButton *>(QStringLiteral("dashboard.health-toggle"))->click();
    EXPECT_TRUE(view.isHealthCheckCardShown());
    // Looked up only after the toggle, when the card is shown; the null check precedes the click.
    auto *monitor = view.findChild<QPushButton *>(QStringLiteral("health.monitor"));
    ASSERT_NE(monitor, nullptr);
    monitor->click();
    view.findChild<QPushButton *>(QStringLiteral("dashboard.monitor"))->click();
    // The button in the health card and the one in the header lead to the same place, so two
    // clicks give two equal entries.
    EXPECT_EQ(selected,
        (QList<MacSidebarDestination> {
            MacSidebarDestination::Kind::systemMonitor, MacSidebarDestination::Kind::systemMonitor}));
    view.findChild<QPushButton *>(QStringLiteral("dashboard.health-toggle"))->click();
    EXPECT_FALSE(view.isHealthCheckCardShown());
}

TEST_F(HomeScreen, DropsAreListedThenDispatched)
{
    const QString clip = makeFile(QStringLiteral("clip.mov"));
    const QString photo = makeFile(QStringLiteral("photo.jpg"));
    const QString shot = makeFile(QStringLiteral("shot.png"));
    const QString notes = makeFile(QStringLiteral("notes.txt"));
    QStringList opened;
    MacHomeDashboardView view(nullptr, [&](const QString &id) { opened << id; }, {});
    view.resize(1100, 900);
    view.show();
    auto *zone = view.findChild<UniversalDropZoneCard *>();
    ASSERT_NE(zone, nullptr);

    // Plain text is refused and the prompt stays.
    auto *text = new QMimeData;
    // Text alone carries no file addresses, so the zone has nothing to list.
    text->setText(QStringLiteral("hello"));
    drop(zone, text);
    EXPECT_TRUE(view.droppedURLs().isEmpty());
    EXPECT_NE(zone->findChild<QLabel *>(QStringLiteral("drop-zone.title")), nullptr);

    // The same file twice shows once; three files name two and add the suffix.
    auto *files = new QMimeData;
    // The repeated photo is dropped and the rest keep the order in which they first appear, giving
    // three files out of four addresses.
    files->setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(photo), QUrl::fromLocalFile(shot),
        QUrl::fromLocalFile(notes)});
    drop(zone, files);
    EXPECT_EQ(view.droppedURLs(),
        (QList<QUrl> {QUrl::fromLocalFile(photo), QUrl::fromLocalFile(shot), QUrl::fromLocalFile(notes)}));
    EXPECT_EQ(homeScreenLabelText(*zone, QStringLiteral("drop-zone.loaded")),
        QStringLiteral("3 files loaded: photo.jpg, shot.png and more"));
    // The text file does not count towards the kind of the drop, so the two pictures decide and
    // the image tools are offered.
    EXPECT_EQ(objectNames(*zone, QStringLiteral("drop-suggestion.")),
        (QStringList {QStringLiteral("image-compress"), QStringLiteral("image-format"),
            QStringLiteral("background-replacement"), QStringLiteral("scan-ocr"), QStringLiteral("image-to-pdf")}));

    // A new drop replaces the list.
    auto *one = new QMimeData;
    one->setUrls({QUrl::fromLocalFile(clip)});
    drop(zone, one);
    // The three earlier files are gone, so a second drop is not added to the first.
    EXPECT_EQ(view.droppedURLs(), QList<QUrl> {QUrl::fromLocalFile(clip)});
    EXPECT_EQ(
        homeScreenLabelText(*zone, QStringLiteral("drop-zone.loaded")), QStringLiteral("1 file loaded: clip.mov"));

    struct Case
    {
        QStringList paths;
        const char *tool;
        // Tells where the files go: a video is put straight into the queue of the video batch,
        // while other files wait in the import inbox for the tool that opens.
        bool toBatch;
    };
    const Case cases[] = {
        {{clip}, "video-slimming", true},
        {{photo, shot}, "image-compress", false},
        {{notes}, "file-hash", false},
    };
    for (const Case &c : cases) {
        const QString tool = QLatin1String(c.tool);
        QList<QUrl> urls;
        for (const QString &path : c.paths)
            urls << QUrl::fromLocalFile(path);
        // Sets the list directly, without drag events, as only the dispatch matters from here on.
        view.setDroppedURLs(urls);
        // The suggestions are rebuilt for the new list, so a button fetched before this point
        // could belong to the old one.
        homeScreenSettle();
        auto *chip = zone->findChild<QPushButton *>(QStringLiteral("drop-suggestion.") + tool);
        ASSERT_NE(chip, nullptr) << c.tool;
        QTest::mouseClick(chip, Qt::LeftButton);
        homeScreenSettle();
        // Handing the files over empties the zone, so the same drop cannot be sent twice.
        EXPECT_TRUE(view.droppedURLs().isEmpty()) << c.tool;
        EXPECT_EQ(opened.last(), tool);
        EXPECT_EQ(view.recentToolIDs().value(0), tool) << "the tool is first among the recents";
        if (c.toBatch) {
            // SetUp emptied the batch and only the first case goes there, so exactly one clip is
            // expected.
            ASSERT_EQ(MacTaskCoordinator::shared().video().queue().size(), 1);
            EXPECT_EQ(MacTaskCoordinator::shared().video().queue().first().path, clip);
            // A video must not wait in the inbox as well, or it would reach the tool by two
            // routes.
            EXPECT_FALSE(MacFileImportInbox::shared().isWaiting(tool));
        } else {
            EXPECT_TRUE(MacFileImportInbox::shared().isWaiting(tool)) << c.tool;
        }
    }
    // One opening for each chip pressed; the drops listed earlier in the test opened nothing by
    // themselves.
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(HomeScreen, ChooseFilesListsWhatQtsOwnDialogPicked)
{
    // A dialog of the operating system cannot be driven from here, whereas Qt's own is a child
    // widget that can be found by name.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const QString photo = QFileInfo(makeFile(QStringLiteral("photo.jpg"))).absoluteFilePath();
    MacHomeDashboardView view(nullptr, {}, {});
    view.resize(1100, 900);
    view.show();
    auto *pick = view.findChild<QWidget *>(QStringLiteral("drop-zone.pick"));
    ASSERT_NE(pick, nullptr);
    // The click has to return while the dialog is open. If the picker ran its own blocking loop
    // here, the wait below would never be reached.
    QTest::mouseClick(pick, Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = view.findChild<QFileDialog *>(QStringLiteral("drop-zone.picker"));
            // The lambda runs repeatedly, so it looks the dialog up each time and accepts it only
            // once it is visible.
            return dialog && dialog->isVisible();
        },
        TestEnvironment::eventWaitMs));
    // The directory comes first, since the file name on the next line is relative to it.
    dialog->setDirectory(m_folder.path());
    dialog->selectFile(QStringLiteral("photo.jpg"));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs and checks the selection.
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.droppedURLs().isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(view.droppedURLs(), QList<QUrl> {QUrl::fromLocalFile(photo)});
    homeScreenSettle();
    EXPECT_EQ(
        homeScreenLabelText(view, QStringLiteral("drop-zone.loaded")), QStringLiteral("1 file loaded: photo.jpg"));
    // The attribute applies to the whole application, so it is switched back for later tests.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

TEST_F(HomeScreen, PinsRecentsAndTheEditor)
{
    QStringList opened;
    QList<MacSidebarDestination> selected;
    MacHomeDashboardView view(
        nullptr, [&](const QString &id) { opened << id; }, [&](const MacSidebarDestination &d) { selected << d; });
    view.resize(1100, 900);
    view.show();
    const QString tile = QStringLiteral("starred-tile.");
    // SetUp removed the stored pins, so the tiles show the defaults in their own order.
    EXPECT_EQ(objectNames(view, tile), HomeToolLists::defaultPins());
    // The row of recent tools is hidden while there are none.
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("starred.recent"))->isVisible());

    // Opening a tile records it first among the recents.
    view.findChild<QPushButton *>(tile + QStringLiteral("scan-ocr"))->click();
    EXPECT_EQ(opened, QStringList {QStringLiteral("scan-ocr")});
    homeScreenSettle();
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("starred.recent"))->isVisible());
    EXPECT_EQ(objectNames(view, QStringLiteral("recent-tool.")), QStringList {QStringLiteral("scan-ocr")});

    view.showPinnedEditor();
    PinnedToolsEditor *editor = view.pinnedEditor();
    ASSERT_NE(editor, nullptr);
    // Goes through the whole catalogue, so a wrong mark on an unpinned tool is noticed too.
    for (const ToolDefinition &tool : ToolCatalog::availableTools())
        EXPECT_EQ(editor->isMarked(tool.id), HomeToolLists::defaultPins().contains(tool.id)) << tool.id.toStdString();
    editor->findChild<QPushButton *>(QStringLiteral("pin-row.text-diff"))->click();
    homeScreenSettle();
    EXPECT_TRUE(editor->isMarked(QStringLiteral("text-diff")));
    // The view behind the editor follows each change at once, and a new pin takes the last place.
    EXPECT_EQ(objectNames(view, tile).last(), QStringLiteral("text-diff"));
    // The grid grows to hold the new row whole.
    const QWidget *grid = view.findChild<QWidget *>(QStringLiteral("starred.pinned"));
    // A seventh tile may need another row. The height the layout asks for at the present width
    // must not exceed the height the grid has, or the last row would be cut off.
    EXPECT_GE(grid->height(), grid->layout()->heightForWidth(grid->width()));
    editor->findChild<QPushButton *>(QStringLiteral("pin-row.pdf-compress"))->click();
    homeScreenSettle();
    EXPECT_FALSE(editor->isMarked(QStringLiteral("pdf-compress")));
    EXPECT_FALSE(objectNames(view, tile).contains(QStringLiteral("pdf-compress")));
    editor->findChild<QPushButton *>(QStringLiteral("pinned-editor.restore"))->click();
    homeScreenSettle();
    EXPECT_EQ(objectNames(view, tile), HomeToolLists::defaultPins());
    EXPECT_FALSE(editor->isMarked(QStringLiteral("text-diff")));
    // A screen reader's toggle pins as a click does.
    QAccessibleInterface *row
        = QAccessible::queryAccessibleInterface(editor->findChild<QPushButton *>(QStringLiteral("pin-row.text-diff")));
    ASSERT_TRUE(row && row->actionInterface());
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    homeScreenSettle();
    EXPECT_TRUE(editor->isMarked(QStringLiteral("text-diff")));
    EXPECT_EQ(objectNames(view, tile).last(), QStringLiteral("text-diff"));
    // Returns to the default pins so that the next step does not depend on the one just made.
    editor->findChild<QPushButton *>(QStringLiteral("pinned-editor.restore"))->click();
    homeScreenSettle();

    // The only pin cannot be removed: it stays marked and shown.
    Settings::standard().setValue(HomeToolLists::pinnedSettingKey, QStringLiteral("zip-tool"));
    homeScreenSettle();
    editor->findChild<QPushButton *>(QStringLiteral("pin-row.zip-tool"))->click();
    homeScreenSettle();
    EXPECT_TRUE(editor->isMarked(QStringLiteral("zip-tool")));
    // The tile has to remain along with the mark, so that view and editor agree.
    EXPECT_EQ(objectNames(view, tile), QStringList {QStringLiteral("zip-tool")});
    editor->findChild<QPushButton *>(QStringLiteral("pinned-editor.done"))->click();

    auto *allTools = view.findChild<QPushButton *>(QStringLiteral("starred.all-tools"));
    // The number is the size of the catalogue, the same 46 that the catalogue tests expect.
    EXPECT_EQ(allTools->accessibleName(), QStringLiteral("All 46 tools"));
    // A label inside a button draws in the colour it was given, not the button's text colour.
    const QLabel *link = allTools->findChild<QLabel *>();
    ASSERT_NE(link, nullptr);
    // Compared through the label's own foreground role, because a label may draw with a role other
    // than the usual window text.
    EXPECT_EQ(link->palette().color(link->foregroundRole()), AppTheme::teal());
    allTools->click();
    EXPECT_EQ(selected, QList<MacSidebarDestination> {MacSidebarDestination::Kind::allTools});
}

TEST_F(HomeScreen, CategoryCardsCountTheirTools)
{
    QList<MacSidebarDestination> selected;
    MacHomeDashboardView view(nullptr, {}, [&](const MacSidebarDestination &d) { selected << d; });
    // The counts equal those of the catalogue for each category; a tool that is added or moved
    // changes them here as well.
    const std::pair<const char *, const char *> cards[]
        = {{"documents", "10"}, {"enhancement", "17"}, {"organization", "10"}, {"conversion", "9"}};
    for (const auto &[id, count] : cards) {
        auto *card = view.findChild<QPushButton *>(QStringLiteral("category-card.") + QLatin1String(id));
        ASSERT_NE(card, nullptr) << id;
        EXPECT_EQ(homeScreenLabelText(*card, QStringLiteral("category-count")), QLatin1String(count)) << id;
    }
    // A category without available tools gets no card at all, rather than one that says 0.
    EXPECT_EQ(view.findChild<QPushButton *>(QStringLiteral("category-card.health")), nullptr);
    view.findChild<QPushButton *>(QStringLiteral("category-card.enhancement"))->click();
    EXPECT_EQ(selected, QList<MacSidebarDestination> {MacSidebarDestination::category(ToolCategory::enhancement)});
}

TEST_F(HomeScreen, NewestResultsOfTheHistory)
{
    DashboardRecentItemsSection section(m_history.get());
    // With no history the section shows its notice in place of cards.
    EXPECT_NE(section.findChild<QWidget *>(QStringLiteral("recent-items.empty")), nullptr);
    EXPECT_TRUE(section.findChildren<QPushButton *>(QStringLiteral("recent-item-card")).isEmpty());

    // Starting a day back keeps the recorded times in the past, and the step of one second per
    // file makes their order definite.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < 5; ++i) {
        const QString path = m_folder.filePath(QStringLiteral("result-%1.pdf").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the last file is large; its size is checked on the first card below.
        file.write(QByteArray(i == 4 ? 1500000 : 10, 'x'));
        // Closed before it is recorded, so that the size on disk is complete when the history or a
        // card reads it.
        file.close();
        m_history->record({path}, QStringLiteral("pdf-compress"), start.addSecs(i));
        // Replaced cards are deleted later. Without this step the search below could find cards of
        // earlier rounds and count more than three.
        homeScreenSettle();
    }
    const QList<QPushButton *> cards = section.findChildren<QPushButton *>(QStringLiteral("recent-item-card"));
    // Five results are recorded but only the newest three are shown. Fatal, because the first card
    // is used below.
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(section.findChild<QWidget *>(QStringLiteral("recent-items.empty")), nullptr);
    QStringList names;
    for (const QPushButton *card : cards)
        names << card->accessibleName();
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("result-4.pdf"), QStringLiteral("result-3.pdf"), QStringLiteral("result-2.pdf")}));
    // Sizes count in decimal units here: 1500000 bytes are 1.5 MB, while dividing by 1048576 would
    // give 1.4.
    EXPECT_EQ(homeScreenLabelText(*cards.first(), QStringLiteral("recent-item.size")), QStringLiteral("1.5 MB"));
    EXPECT_EQ(cards.first()->toolTip(), AppLocalization::string(QStringLiteral("result.reveal-finder")));

    // The context menu: reveal, copy the plain path, share.
    Q_EMIT cards.first()->customContextMenuRequested(QPoint(4, 4));
    auto *menu = cards.first()->findChild<QMenu *>(QStringLiteral("recent-item.menu"));
    ASSERT_NE(menu, nullptr);
    QStringList actions;
    for (const QAction *action : menu->actions())
        actions << action->objectName();
    EXPECT_EQ(actions,
        (QStringList {QStringLiteral("recent-item.reveal"), QStringLiteral("recent-item.copy-path"),
            QStringLiteral("recent-item.share")}));
    menu->findChild<QAction *>(QStringLiteral("recent-item.copy-path"))->trigger();
    // The newest item is first in the history, as it is among the cards. The copied text is a
    // plain path that can be pasted into a terminal or a file dialog.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_history->items().first().filePath);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().startsWith(QLatin1String("file:")));
    menu->close();

    struct Case
    {
        const char *tool;
        const char *symbol;
    };
    // The document symbol depends on "pdf" in lower case anywhere in the tool's identifier, so
    // image-to-pdf has it and PDF-tool does not.
    for (const Case &c : {Case {"image-to-pdf", "doc.richtext"}, Case {"pdf-compress", "doc.richtext"},
             Case {"video-slimming", "photo"}, Case {"zip-tool", "photo"}, Case {"PDF-tool", "photo"}}) {
        ProcessedItem item;
        item.toolID = QLatin1String(c.tool);
        EXPECT_EQ(DashboardRecentItemsSection::iconSymbol(item), QLatin1String(c.symbol)) << c.tool;
    }

    QList<MacSidebarDestination> selected;
    MacHomeDashboardView view(m_history.get(), {}, [&](const MacSidebarDestination &d) { selected << d; });
    // The dashboard given the same history shows the same three cards as the section on its own.
    EXPECT_EQ(view.findChildren<QPushButton *>(QStringLiteral("recent-item-card")).size(), 3);
    view.findChild<QPushButton *>(QStringLiteral("recent-items.view-all"))->click();
    EXPECT_EQ(selected, QList<MacSidebarDestination> {MacSidebarDestination::Kind::recent});
}

TEST_F(HomeScreen, GalleryStatesAndCards)
{
    const QList<ToolDefinition> all = ToolCatalog::availableTools();
    const QSet<QString> newTools {QStringLiteral("video-to-gif"), QStringLiteral("text-diff")};
    QStringList chosen;
    // Builds a separate gallery for each case. The list of chosen tools is captured by reference,
    // so it has to outlive the galleries.
    auto gallery = [&](const QList<ToolDefinition> &tools, const QString &search) {
        return std::make_unique<MacToolGalleryView>(
            QStringLiteral("All Tools"), QStringLiteral("subtitle"), QStringLiteral("square.grid.2x2.fill"),
            QLinearGradient(), tools, search, [&](const QString &id) { chosen << id; }, newTools);
    };
    struct Case
    {
        QList<ToolDefinition> tools;
        const char *search;
        qsizetype cards;
        // No value means that the count label does not exist, which differs from a label saying
        // (0).
        std::optional<QString> count;
    };
    // Any search text brings up the count, even blanks that filter nothing. An empty search shows
    // none, whether or not there are tools.
    const Case cases[] = {
        {all, "", 46, std::nullopt},
        {all, "   ", 46, QStringLiteral("(46)")},
        {all, "zzqx", 0, QStringLiteral("(0)")},
        {{}, "", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto view = gallery(c.tools, QLatin1String(c.search));
        EXPECT_EQ(view->findChildren<MacToolCard *>().size(), c.cards) << c.search;
        const auto *count = view->findChild<QLabel *>(QStringLiteral("tool-gallery.count"));
        // Turns a label that does not exist into an empty optional, so one comparison covers both
        // its presence and its text.
        EXPECT_EQ(count ? std::optional<QString>(count->text()) : std::nullopt, c.count) << c.search;
        // The notice appears exactly when there are no cards, whether the search missed or the
        // gallery was given no tools.
        EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("tool-gallery.empty")) != nullptr, c.cards == 0)
            << c.search;
        if (c.cards == 0) {
            EXPECT_EQ(homeScreenLabelText(*view, QStringLiteral("notice-text")),
                AppLocalization::string(QStringLiteral("mac.search-empty")));
        }
    }

    const auto view = gallery(all, QString());
    view->resize(1000, 700);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    homeScreenSettle();
    auto *newCard = view->findChild<MacToolCard *>(QStringLiteral("tool-card.video-to-gif"));
    auto *plainCard = view->findChild<MacToolCard *>(QStringLiteral("tool-card.pdf-compress"));
    ASSERT_NE(newCard, nullptr);
    ASSERT_NE(plainCard, nullptr);
    // A new tool shows the tag for new in the place where other cards name their category.
    EXPECT_EQ(homeScreenLabelText(*newCard, QStringLiteral("tool-card.badge")),
        AppLocalization::string(QStringLiteral("mac.tag.new")));
    EXPECT_EQ(homeScreenLabelText(*plainCard, QStringLiteral("tool-card.badge")),
        ToolCategories::title(ToolCategory::documents));
    // Clicks near the corner, away from title and picture, since the whole card has to react.
    QTest::mouseClick(plainCard, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(chosen, QStringList {QStringLiteral("pdf-compress")});
    EXPECT_EQ(MacToolCard::artworkSaturation(ToolCategory::documents), 0.88);
    EXPECT_EQ(MacToolCard::artworkSaturation(ToolCategory::enhancement), 1.0);
    // Three columns of at least 256 fit in the page; the cards of a row share its width.
    EXPECT_EQ(view->columnCount(), 3);
    const QList<MacToolCard *> cards = view->findChildren<MacToolCard *>();
    ASSERT_GE(cards.size(), 4);
    // With three columns, cards 0 to 2 form the first row and card 3 starts the second. This
    // relies on the children being found in the order in which they were created.
    EXPECT_EQ(cards[0]->y(), cards[2]->y());
    EXPECT_GT(cards[3]->y(), cards[0]->y());
    EXPECT_EQ(cards[0]->width(), cards[2]->width());
    EXPECT_GE(cards[0]->width(), MacToolGalleryView::minimumColumnWidth);
}

TEST_F(HomeScreen, ACardWhoseTitleIsCutShowsTheWholeTitleAsItsTooltipAndName)
{
    // A German title is long enough to be cut on a narrow card while fitting on a wide one.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    const auto tool = ToolDefinition::lookup(QStringLiteral("scan-ocr"));
    ASSERT_TRUE(tool.has_value());
    const QString title = AppLocalization::string(tool->titleKey);
    struct Case
    {
        int width;
        bool cut;
    };
    // 256 is the smallest column the gallery allows and so the tightest case; at 900 there is room
    // for the whole title.
    for (const Case c : {Case {256, true}, Case {900, false}}) {
        MacToolCard card(*tool, false);
        // The height follows from the width, as it would in the gallery's layout.
        card.resize(c.width, card.heightForWidth(c.width));
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        const auto *label = card.findChild<QLabel *>(QStringLiteral("tool-card.title"));
        ASSERT_NE(label, nullptr);
        // The label holds the shortened text when it is cut, so any difference from the full title
        // means a cut.
        EXPECT_EQ(label->text() != title, c.cut) << label->text().toStdString();
        // The name for screen readers stays whole in both cases, even where the visible text is
        // cut.
        EXPECT_EQ(card.accessibleName(), title);
        // Sent directly, so the test does not have to wait for the delay after a resting mouse.
        QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), card.mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(&card, &help);
        // The tooltip belongs only to a cut title; at full width it would merely repeat what can
        // be read.
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text().contains(title), c.cut) << c.width;
        // The tooltip is shared by the application. If it stayed open, the wide card would seem to
        // show the tip of the narrow one.
        QToolTip::hideText();
    }
}

TEST_F(HomeScreen, GalleryTitlesWrapWholeAndChipsEndInAnEllipsisInLongLanguages)
{
    // These languages have longer words than English, so wrapping and shortening really occur.
    for (const char *code : {"ru", "fr"}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(code));
        const auto view = std::make_unique<MacToolGalleryView>(
            QStringLiteral("All Tools"), QStringLiteral("subtitle"), QStringLiteral("square.grid.2x2.fill"),
            QLinearGradient(), ToolCatalog::availableTools(), QString(), [](const QString &) {}, QSet<QString>());
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        homeScreenSettle();
        const QList<MacToolCard *> cards = view->findChildren<MacToolCard *>();
        ASSERT_FALSE(cards.isEmpty());
        for (const MacToolCard *card : cards) {
            const std::string name = code + std::string(" ") + card->tool().id.toStdString();
            // The title takes a second line before it is shortened, and never a third.
            const auto *title = card->findChild<QLabel *>(QStringLiteral("tool-card.title"));
            ASSERT_NE(title, nullptr) << name;
            static const QRegularExpression space(QStringLiteral("\\s+"));
            const QString whole = AppLocalization::string(card->tool().titleKey);
            // The label puts a line break where the title wraps, so all blanks are removed from
            // both texts before comparing; otherwise each wrapped title would look cut. The copies
            // are needed because remove() changes the string it is called on.
            const bool cut = QString(title->text()).remove(space) != QString(whole).remove(space);
            // One line break at most means two lines at most.
            EXPECT_LE(title->text().count(QLatin1Char('\n')), 1) << name;
            if (cut) {
                // A title shortened without a line break would have given up room that its second
                // line still offered.
                EXPECT_TRUE(title->text().contains(QLatin1Char('\n'))) << name << ": cut on its first line";
            }
            if (card->tool().id == QLatin1String("scan-ocr")) {
                // The title of this tool has to fit whole in both languages, so even a cut on the
                // second line fails.
                EXPECT_FALSE(cut) << name;
            }
            // The chip shows its whole text or ends in an ellipsis, never a letter cut at its edge.
            const auto *chip = card->findChild<QLabel *>(QStringLiteral("tool-card.badge"));
            ASSERT_NE(chip, nullptr) << name;
            // The accessible name keeps the full text, which makes it the measure for whether the
            // chip was shortened.
            const QString chipText = chip->accessibleName();
            EXPECT_TRUE(chip->text() == chipText || chip->text().endsWith(QChar(0x2026))) << name;
            // Measures the text with the chip's own font, so a text that ends properly but is
            // still too wide is caught as well.
            EXPECT_LE(chip->fontMetrics().horizontalAdvance(chip->text()), chip->contentsRect().width()) << name;
            // The cards of a row line up at its top.
            for (const MacToolCard *other : cards) {
                // Cards whose tops differ by less than half a height are taken to be in one row,
                // and their tops must then be equal to the pixel. Without this margin, a card that
                // slipped by a few pixels would pass as part of another row.
                if (std::abs(other->y() - card->y()) < card->height() / 2) {
                    EXPECT_EQ(other->y(), card->y()) << name;
                }
            }
        }
    }
}

TEST_F(HomeScreen, TheSidebarSubtitleIsShownWholeAtEverySidebarWidth)
{
    // The French subtitle has to fit in full at both widths below.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("fr"));
    const QString subtitle = AppLocalization::string(QStringLiteral("mac.subtitle"));
    for (const int width : {240, 320}) {
        QWidget window;
        window.resize(width, 900);
        // The window is the parent and deletes the sidebar at the end of each round.
        auto *sidebar = new SidebarView(MacUpdateCheckService::shared(), &window);
        sidebar->setGeometry(0, 0, width, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QLabel *shown = nullptr;
        // The label is found by its text. A subtitle that the sidebar had shortened would not
        // match, and the check below would fail on the null pointer.
        for (const QLabel *label : sidebar->findChildren<QLabel *>())
            shown = label->text() == subtitle ? label : shown;
        ASSERT_NE(shown, nullptr) << width;
        // Every line the label draws fits inside it, so no word is cut at its edge.
        const QRect room = shown->contentsRect();
        const int flags = shown->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        // The rectangle is as wide as the label but far taller than needed, so the result gives
        // the height the text really takes at that width. A single word wider than the label makes
        // the result wider than the room.
        const QRect needed
            = QFontMetrics(shown->font()).boundingRect(QRect(0, 0, room.width(), 10'000), flags, subtitle);
        EXPECT_LE(needed.width(), room.width()) << width;
        EXPECT_LE(needed.height(), room.height()) << width;
        // The label could be wide enough for its text and still stick out, so its right edge is
        // converted to sidebar coordinates and compared with the sidebar's width.
        EXPECT_LE(shown->mapTo(sidebar, QPoint(shown->width(), 0)).x(), width) << width;
    }
}
