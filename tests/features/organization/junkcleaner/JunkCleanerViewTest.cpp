// The junk cleaner screen over homes made by the tests and its real service.
#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>

#include "JunkTestHome.h"
#include "core/localization/AppLocalization.h"
#include "features/organization/junkcleaner/JunkCleanerState.h"
#include "features/organization/junkcleaner/JunkSelectionMark.h"
#include "features/organization/junkcleaner/MacJunkCleanerService.h"
#include "features/organization/junkcleaner/MacJunkCleanerView.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "support/LanguageSwitch.h"
#include "shared/components/InlineErrorCard.h"

namespace {

// Drives the real view over a temporary home: each screen test opens the view, which scans by
// itself, then acts through its state or its buttons and compares texts, marks and files on disk.
// Scans and cleans finish asynchronously, so nearly every step is followed by a wait that runs the
// event loop. Confirmation answers are queued before the action that asks for them. Expected texts
// are built with the same localization and size formatting calls as the screen's language setting,
// not written out by hand.
constexpr int junkCleanerViewTimeoutMs = 30000;

class JunkCleanerScreen : public ::testing::Test
{
protected:
    JunkTestHome home;
    // Shared, because the account callback made in open() keeps its own reference, and atomic, so
    // that a scan on another thread can read it while a test sets it. It starts false, so the
    // first scan succeeds.
    std::shared_ptr<std::atomic_bool> failScans = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<MacJunkCleanerView> view;

    // Sets up four items: two app caches and one log, which are preselected, and one installer,
    // which is not. The counts in the tests below rest on this set, so another file here changes
    // them.
    void SetUp() override
    {
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        home.write(QStringLiteral(".cache/com.example.viewer/a"), 5000);
        home.write(QStringLiteral(".cache/com.example.editor/a"), 9000);
        home.write(QStringLiteral(".local/state/app/run.log"), 3000);
        home.write(QStringLiteral("Downloads/Setup.dmg"), 20000);
    }
    void TearDown() override
    {
        // The view goes first, so that it does not outlive the language setting it was opened
        // with.
        view.reset();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    // Wraps the account lookup so that a test can make a later scan fail, then shows the view and
    // waits for its first scan. Nothing here calls startScan(): showing the view starts it.
    void open()
    {
        JunkEnvironment environment = home.environment();
        // The original callback is copied out before the member is replaced; the wrapper needs it
        // to pass the call on.
        const auto account = environment.account;
        const auto fail = failScans;
        environment.account = [account, fail] {
            if (*fail)
                throw std::runtime_error("account database unavailable");
            return account();
        };
        view = std::make_unique<MacJunkCleanerView>(environment);
        view->resize(800, 1400);
        view->show();
        waitForScan();
    }
    // Waits for cleaning as well as scanning, since a clean is followed by a rescan. A failed
    // ASSERT here leaves only this function, so the caller goes on unless it checks for fatal
    // failures itself.
    void waitForScan()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !view->state().isScanning() && !view->state().isCleaning(); }, junkCleanerViewTimeoutMs));
    }
    // Needs a scan result, as it is dereferenced unchecked. An unknown group gives an empty list,
    // so callers check the size or the exact content.
    QStringList idsOf(const QString &groupID) const
    {
        QStringList ids;
        for (const JunkGroup &group : view->state().scanResult()->groups) {
            if (group.id() == groupID) {
                for (const JunkItem &item : group.items)
                    ids << item.id;
            }
        }
        return ids;
    }
    // Returns a reference rather than a copy, so a test that goes on to change the state or rescan
    // keeps its own copy. An absent group throws, which fails the test instead of handing back a
    // made-up group.
    const JunkGroup &group(const QString &groupID) const
    {
        for (const JunkGroup &candidate : view->state().scanResult()->groups) {
            if (candidate.id() == groupID)
                return candidate;
        }
        throw std::logic_error("no such group");
    }
    // Several widgets can carry the same name, so hidden ones are skipped and the first that shows
    // within the view is returned, or null if there is none. Tests look a widget up again after a
    // change rather than trust an older pointer.
    template <typename T> T *visible(const QString &name) const
    {
        // New parts of the screen show once the event loop runs.
        QCoreApplication::processEvents();
        for (T *widget : view->findChildren<T *>(name)) {
            if (widget->isVisibleTo(view.get()))
                return widget;
        }
        return nullptr;
    }
    // Cleans the selection after the editor's caches vanished, which are then not removed; `editor`
    // is their item of the scan.
    void cleanWithTheEditorGone(std::optional<JunkItem> &editor)
    {
        // The folder is deleted behind the state's back, so the last scan still lists it and it is
        // still selected.
        ASSERT_TRUE(QDir(home.path(QStringLiteral(".cache/com.example.editor"))).removeRecursively());
        // Copied now, because the rescan after the clean replaces the result. The path check below
        // guards the assumption that the editor comes first in its group.
        editor = group(QStringLiteral("appCaches")).items.first();
        ASSERT_TRUE(editor->path.endsWith(QStringLiteral("com.example.editor")));
        view->state().executeCleaning();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return view->state().feedbackMessage().has_value(); }, junkCleanerViewTimeoutMs));
        waitForScan();
    }
    QString sizeText(qint64 bytes) const
    {
        return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
    }
};

} // namespace

TEST_F(JunkCleanerScreen, ScansOnFirstShowOnlyAndPreselectsSafeGroupsCollapsed)
{
    open();
    ASSERT_TRUE(view->state().scanResult());
    QSet<QString> safe;
    for (const JunkGroup &candidate : view->state().scanResult()->groups) {
        if (candidate.safetyLevel == JunkSafetyLevel::safeToClean) {
            for (const JunkItem &item : candidate.items)
                safe.insert(item.id);
        }
    }
    // Two caches and one log. Without this count, an empty set would match an empty selection and
    // the next check would prove nothing.
    EXPECT_EQ(safe.size(), 3);
    EXPECT_EQ(view->state().selectedItemIDs(), safe);
    EXPECT_TRUE(view->state().expandedGroupIDs().isEmpty());
    EXPECT_EQ(idsOf(QStringLiteral("leftoverInstallers")).size(), 1);

    // Shown again with a result: no new scan.
    view->hide();
    // A new scan would find this fifth item, so a total that stays at 4 shows that the old result
    // was kept.
    home.write(QStringLiteral(".cache/com.example.late/a"), 9000);
    view->show();
    // Gives a scan started by mistake the time to begin.
    QTest::qWait(50);
    EXPECT_FALSE(view->state().isScanning());
    EXPECT_EQ(view->state().scanResult()->totalItemsCount, 4);
}

TEST_F(JunkCleanerScreen, GroupToggleGoesFromPartToAllToNone)
{
    open();
    const JunkGroup caches = group(QStringLiteral("appCaches"));
    ASSERT_EQ(caches.items.size(), 2);
    const QStringList cacheIDs = idsOf(QStringLiteral("appCaches"));
    // What stays selected outside the group, here the log. The last toggle must leave exactly
    // this, which shows that it touches no other group.
    const QSet<QString> others = view->state().selectedItemIDs() - QSet<QString>(cacheIDs.cbegin(), cacheIDs.cend());
    // Both caches start out selected, so this deselects one of the two and the group's mark
    // becomes partial.
    view->state().toggleItemSelection(caches.items.first().id);
    auto *mark = visible<JunkSelectionMark>(QStringLiteral("junk-group-mark-appCaches"));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->state(), JunkSelectionMark::State::some);

    view->state().toggleGroupSelection(caches);
    EXPECT_TRUE(view->state().selectedItemIDs().contains(caches.items.first().id));
    EXPECT_TRUE(view->state().selectedItemIDs().contains(caches.items.last().id));
    EXPECT_EQ(visible<JunkSelectionMark>(QStringLiteral("junk-group-mark-appCaches"))->state(),
        JunkSelectionMark::State::all);

    // A screen reader hears the group and each of its rows as ticked.
    const auto checked = [this](const QString &name) {
        // A missing widget gives a null interface, which fails the expectation and returns false
        // instead of crashing.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(visible<QWidget>(name));
        EXPECT_TRUE(node && node->state().checkable) << name.toStdString();
        return node && node->state().checked;
    };
    EXPECT_TRUE(checked(QStringLiteral("junk-group-toggle-appCaches")));
    // The rows are shown only while the group is expanded. It is the only one expanded, so exactly
    // two ticks are expected.
    view->state().toggleExpanded(caches.id());
    QCoreApplication::processEvents();
    const auto rows = [this] {
        QList<bool> ticks;
        for (QWidget *row : view->findChildren<QWidget *>(QStringLiteral("junk-item-row"))) {
            if (row->isVisible())
                ticks << bool(QAccessible::queryAccessibleInterface(row)->state().checked);
        }
        return ticks;
    };
    EXPECT_EQ(rows(), (QList<bool> {true, true}));

    view->state().toggleGroupSelection(caches);
    EXPECT_EQ(view->state().selectedItemIDs(), others);
    EXPECT_EQ(visible<JunkSelectionMark>(QStringLiteral("junk-group-mark-appCaches"))->state(),
        JunkSelectionMark::State::none);
    EXPECT_FALSE(checked(QStringLiteral("junk-group-toggle-appCaches")));
    // Unlike visible(), rows() does not run the event loop itself, so pending updates are handled
    // here first.
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), (QList<bool> {false, false}));
}

TEST_F(JunkCleanerScreen, CleanButtonIsGreyAndDisabledWithNothingSelectedAndConfirmsCountAndSize)
{
    open();
    view->state().clearSelection();
    auto *button = visible<QPushButton>(QStringLiteral("junk-clean-button"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->property("fillColor").value<QColor>(), QColor(142, 142, 147));
    EXPECT_EQ(
        button->text(), AppLocalization::plural(QStringLiteral("junk.action.clean-btn.format"), 0, {0, sizeText(0)}));

    // From nothing selected, the toggle takes in both caches, hence the count of 2 in the
    // confirmation below.
    view->state().toggleGroupSelection(group(QStringLiteral("appCaches")));
    button = visible<QPushButton>(QStringLiteral("junk-clean-button"));
    EXPECT_TRUE(button->isEnabled());
    // Queued before the click, because the click asks for confirmation straight away.
    PromptDialogs::queueConfirmAnswer(false);
    button->click();
    const auto asked = PromptDialogs::lastAnsweredConfirmation();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->confirm,
        AppLocalization::plural(
            QStringLiteral("junk.confirm.action.format"), 2, {2, sizeText(view->state().selectedBytes())}));
    EXPECT_EQ(asked->title, AppLocalization::string(QStringLiteral("junk.confirm.title")));
    // A clean started despite the refusal would show up within this time.
    QTest::qWait(50);
    EXPECT_FALSE(view->state().isCleaning()) << "declined: nothing removed";
    EXPECT_TRUE(QFile::exists(home.path(QStringLiteral(".cache/com.example.viewer/a"))));
}

TEST_F(JunkCleanerScreen, SuccessCardOutlivesTheRescanAndPartialTextNamesEachFailureWithItsReason)
{
    open();
    // Read before the clean, which empties the selection that the sum is taken from.
    const qint64 bytes = view->state().selectedBytes();
    PromptDialogs::queueConfirmAnswer(true);
    view->requestClean();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return view->state().feedbackMessage().has_value(); }, junkCleanerViewTimeoutMs));
    waitForScan();
    EXPECT_EQ(*view->state().feedbackMessage(),
        AppLocalization::plural(QStringLiteral("junk.clean.result.success.format"), 3, {3, sizeText(bytes)}));
    ASSERT_TRUE(visible<QWidget>(QStringLiteral("junk-success-card")));
    EXPECT_EQ(view->state().scanResult()->totalItemsCount, 1) << "the rescan found only the installer";

    // One selected item vanishes before the clean.
    home.write(QStringLiteral(".cache/com.example.viewer/a"), 5000);
    home.write(QStringLiteral(".cache/com.example.editor/a"), 9000);
    view->state().startScan();
    waitForScan();
    // The viewer is the one item that the second clean removes; its size is kept for the expected
    // text.
    const JunkItem viewer = group(QStringLiteral("appCaches")).items.last();
    std::optional<JunkItem> editor;
    // An ASSERT failing inside the helper returns only from the helper. This stops the test before
    // it reads an unset `editor`.
    ASSERT_NO_FATAL_FAILURE(cleanWithTheEditorGone(editor));
    // The item not removed is named, with why.
    const QString named = AppLocalization::format(QStringLiteral("junk.clean.failed-item.format"),
        {editor->name, AppLocalization::string(QStringLiteral("junk.clean.failure.gone"))});
    // One item removed with the viewer's size and one failed, followed by the list naming the
    // failure.
    EXPECT_EQ(*view->state().feedbackMessage(),
        AppLocalization::plural(QStringLiteral("junk.clean.result.partial.format"), 1, {1, sizeText(viewer.size), 1})
            + QLatin1Char(' ')
            + AppLocalization::format(QStringLiteral("junk.clean.result.failed-list.format"), {named}));
    // With an empty name, the text above could match without naming anything.
    EXPECT_FALSE(editor->name.isEmpty());
}

TEST_F(JunkCleanerScreen, TheItemsNotRemovedShownFollowALanguageSwitch)
{
    open();
    std::optional<JunkItem> editor;
    ASSERT_NO_FATAL_FAILURE(cleanWithTheEditorGone(editor));
    // Built anew on each call, so it follows the language selected at that moment.
    const auto notRemoved = [&] {
        return AppLocalization::format(QStringLiteral("junk.clean.result.failed-list.format"),
            {AppLocalization::format(QStringLiteral("junk.clean.failed-item.format"),
                {editor->name, AppLocalization::string(QStringLiteral("junk.clean.failure.gone"))})});
    };
    // No label gives an empty string, so the check fails with a readable message instead of a null
    // access.
    const auto shown = [&] {
        QLabel *label = visible<QLabel>(QStringLiteral("junk-success-text"));
        return label ? label->text() : QString();
    };
    const QString english = notRemoved();
    EXPECT_TRUE(shown().endsWith(QLatin1Char(' ') + english)) << shown().toStdString();
    switchLanguage(*view, QStringLiteral("zh-Hans"));
    // Widgets released with deleteLater() are not destroyed by processEvents() alone. Flushing
    // them here keeps visible() from finding a label left from the old language.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // If both languages gave the same text, the next check would pass without any switch having
    // happened.
    EXPECT_NE(notRemoved(), english);
    EXPECT_TRUE(shown().endsWith(QLatin1Char(' ') + notRemoved())) << shown().toStdString();
    // The state's own message has changed language too, not just the label.
    EXPECT_EQ(shown(), view->state().feedbackMessage());
}

TEST_F(JunkCleanerScreen, AnItemChangedAfterTheScanIsNamedInTheOutcome)
{
    open();
    // Only the two caches count towards the expected size, since the changed log stays on disk.
    const qint64 caches = group(QStringLiteral("appCaches")).totalSize();
    ASSERT_EQ(idsOf(QStringLiteral("logsAndDiagnostics")),
        QStringList {home.path(QStringLiteral(".local/state/app/run.log"))});
    // Written with 3000 before the scan and 4000 now, so the file no longer matches what was
    // scanned. Of the three selected items, two are removed and this one is reported as changed.
    home.write(QStringLiteral(".local/state/app/run.log"), 4000);
    PromptDialogs::queueConfirmAnswer(true);
    view->requestClean();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return view->state().feedbackMessage().has_value(); }, junkCleanerViewTimeoutMs));
    waitForScan();
    EXPECT_EQ(*view->state().feedbackMessage(),
        AppLocalization::plural(QStringLiteral("junk.clean.result.success.format"), 2, {2, sizeText(caches)})
            + QLatin1Char(' ')
            + AppLocalization::plural(
                QStringLiteral("junk.clean.result.changed.format"), 1, {1, QStringLiteral("run.log")}));
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral(".local/state/app/run.log"))));
}

TEST_F(JunkCleanerScreen, AFailedScanShowsTheEarlierResultWithTheErrorCard)
{
    open();
    // Result and selection are copied before the failing scan, to show afterwards that it replaced
    // neither.
    const JunkScanResult earlier = *view->state().scanResult();
    const QSet<QString> selection = view->state().selectedItemIDs();
    *failScans = true;
    view->state().startScan();
    waitForScan();
    ASSERT_TRUE(view->state().error());
    // Nothing names a folder that failed: the scan says it could not be completed.
    const QString incomplete = AppLocalization::string(QStringLiteral("junk.scan.error.incomplete"));
    EXPECT_EQ(view->state().error()->errorDescription(), incomplete);
    EXPECT_EQ(*view->state().scanResult(), earlier);
    EXPECT_EQ(view->state().selectedItemIDs(), selection);
    auto *card = visible<InlineErrorCard>(QStringLiteral("junk-error-card"));
    ASSERT_TRUE(card);
    // The card shows the same error that the state holds, so closing the card has to clear it
    // there as well.
    EXPECT_EQ(card->error(), view->state().error());
    ASSERT_TRUE(card->textLabel()->isVisible());
    EXPECT_EQ(card->textLabel()->text(), incomplete);
    EXPECT_EQ(card->accessibleName(), incomplete);
    EXPECT_TRUE(card->isAncestorOf(visible<QPushButton>(QStringLiteral("junk-error-close"))))
        << "the card holds its close button";
    // The earlier result stays on screen beside the error card.
    EXPECT_TRUE(visible<QWidget>(QStringLiteral("junk-summary")));
    visible<QPushButton>(QStringLiteral("junk-error-close"))->click();
    EXPECT_FALSE(view->state().error());
}

// The fraction is cut off, not rounded: 0.999 is 99.9 percent and shows as 99%, where rounding
// would give 100% before the work is complete. Only 1.0 gives 100% here.
TEST(JunkCleanerPercent, ShowsTheWholePercentBelowTheFraction)
{
    const struct
    {
        double fraction;
        const char *text;
    } cases[] = {{0, "0%"}, {0.5, "50%"}, {0.999, "99%"}, {1.0, "100%"}};
    for (const auto &c : cases)
        EXPECT_EQ(JunkCleanerState::percentText(c.fraction), QLatin1String(c.text)) << c.fraction;
}
