// The main window worked from the keyboard with content on its screens: where the focus goes
// after a run, as a screen fills, and the order Tab takes through a screen.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

#include "core/models/ToolDefinition.h"
#include "core/services/files/MacFileImportInbox.h"
#include "features/home/CategoryNavigationSection.h"
#include "features/home/DashboardHeaderCard.h"
#include "features/home/DashboardRecentItemsSection.h"
#include "features/home/HomeToolLists.h"
#include "features/home/MacHomeDashboardView.h"
#include "features/home/SidebarView.h"
#include "features/home/StarredToolsSection.h"
#include "features/home/UniversalDropZoneCard.h"
#include "features/enhancement/longimage/LongImageState.h"
#include "features/enhancement/longimage/LongImageView.h"
#include "features/enhancement/videotogif/VideoToGIFState.h"
#include "features/enhancement/videotogif/VideoToGIFView.h"
#include "features/organization/junkcleaner/JunkCleanerState.h"
#include "features/organization/junkcleaner/MacJunkCleanerView.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/organization/systemmonitor/MonitorProcessPanel.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryAuthorization.h"
#include "platform/system/UserAccount.h"
#include "platform/ui/PromptDialogs.h"
#include "support/EnglishDesktop.h"
#include "support/EventWait.h"
#include "support/MonitorProcess.h"
#include "support/TestClips.h"

namespace {

// The limit in milliseconds for waits on real work, such as a run, a clip being loaded or a junk
// scan. The wait ends as soon as its condition holds, so a high limit costs time only when a test
// fails.
constexpr int accessibleContentRunWaitMs = 60000;

// Describes a widget by class and object name for failure messages. Null is allowed, because
// QApplication::focusWidget() returns null when nothing has the focus.
QString accessibleContentWhere(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// The trimmed name the widget's accessible interface reports. A null widget, a widget without an
// interface and a blank name all give an empty string, so callers need just one isEmpty() test for
// "unnamed".
QString accessibleContentName(QWidget *widget)
{
    QAccessibleInterface *node = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return node ? node->text(QAccessible::Name).trimmed() : QString();
}

// The shown Tab stops inside `area`, in the order Tab reaches them from `area`.
QList<QWidget *> accessibleContentTabStops(QWidget *area)
{
    QList<QWidget *> stops;
    // The focus chain is a ring that also runs through widgets outside `area`, so the walk goes on
    // past those until it is back at `area`.
    for (QWidget *next = area->nextInFocusChain(); next && next != area; next = next->nextInFocusChain()) {
        // Ends the walk if the chain comes round to a stop already taken without passing `area`
        // again, which would otherwise loop forever.
        if (stops.contains(next))
            break;
        // The policy is tested as a bit, so Qt::StrongFocus counts too, while Qt::ClickFocus does
        // not. A widget with a focus proxy is left out because the focus goes to the proxy, which
        // is listed by itself when it lies in `area`.
        if (area->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)
            && !next->focusProxy())
            stops.append(next);
    }
    return stops;
}

// The shown widget of type T named `name` inside `area` (a rebuilt part's old widgets linger).
template <typename T> T *accessibleContentShown(QWidget *area, const QString &name = {})
{
    for (T *widget : area->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    // Null also when the widget exists but is hidden, which lets a waiting caller ask again until
    // it shows.
    return nullptr;
}

// The screen's view of type T: the screen itself or inside it.
template <typename T> T *accessibleContentView(QWidget *screen)
{
    // findChild() looks at descendants and never at the widget it is called on, so the screen
    // itself is tried first.
    if (auto *view = qobject_cast<T *>(screen))
        return view;
    return screen->findChild<T *>();
}

// The desktop window made active with accessibility switched on, with helpers that write small
// sample documents and pictures into m_folder. The tests move the focus with real key events and
// then look at where it landed.
class AccessibleContent : public EnglishDesktop
{
protected:
    void SetUp() override
    {
        EnglishDesktop::SetUp();
        // Marks accessibility as in use without a screen reader having to be connected.
        QAccessible::setActive(true);
        root->activateWindow();
        // A widget has the keyboard focus only while its window is active, so the hasFocus() and
        // focusWidget() checks mean nothing before this. A failure here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }

    // Looked up anew on each call, so the answer is the screen of the moment, or null when no tool
    // screen is there.
    QWidget *screen() const { return root->detail()->findChild<QWidget *>(QStringLiteral("tool-screen")); }

    QString file(const QString &name) const { return m_folder.filePath(name); }

    // Writes a document with `pages` pages and returns its path. The painter and then the writer
    // are destroyed on return, which completes the file, so it can be read once the call is over.
    QString pdf(const QString &name, int pages = 2) const
    {
        const QString path = file(name);
        QPdfWriter writer(path);
        // At 72 dots per inch one unit is one point, so the text below starts an inch from the
        // left and top of the paint area.
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            // The writer begins with a page of its own, so a new one is asked for only before the
            // later pages: two pages take one call.
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(72, 72), QStringLiteral("page %1").arg(page + 1));
            // Gives each page its own colour: hues 0, 70, 140 and so on. A hue has to stay below
            // 360, which holds for up to six pages, the last at 350.
            painter.fillRect(QRectF(72, 100, 300, 200), QColor::fromHsv(page * 70, 180, 200));
        }
        return path;
    }

    // Saves a small picture in the format its file extension names. Different hues give pictures
    // that differ in content and not just in name.
    QString image(const QString &name, int hue = 0) const
    {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(hue, 160, 220));
        QPainter painter(&picture);
        painter.fillRect(20, 20, 60, 40, Qt::black);
        // Painting is finished before the picture is saved and before the painter's target goes
        // out of use.
        painter.end();
        const QString path = file(name);
        // EXPECT and not ASSERT, since a fatal check returns without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(picture.save(path));
        return path;
    }
};

} // namespace

// A multi-line field takes Tab as a move to the next control, never as a character.
TEST_F(AccessibleContent, TabLeavesEveryMultiLineField)
{
    int fields = 0;
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        SCOPED_TRACE(tool.id.toStdString());
        root->openTool(tool.id);
        QCoreApplication::processEvents();
        // Both editor classes derive from QAbstractScrollArea, so one loop can serve them. Neither
        // derives from the other, hence the two searches.
        QList<QAbstractScrollArea *> editors;
        for (QPlainTextEdit *editor : root->findChildren<QPlainTextEdit *>())
            editors << editor;
        for (QTextEdit *editor : root->findChildren<QTextEdit *>())
            editors << editor;
        for (QAbstractScrollArea *editor : std::as_const(editors)) {
            if (!editor->isVisible() || !editor->isEnabled())
                continue;
            SCOPED_TRACE(editor->objectName().toStdString());
            ++fields;
            editor->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(editor->hasFocus());
            // The shared base class has no accessor for the text, so it is read through the
            // "plainText" property that both editors have.
            const QString before = editor->property("plainText").toString();
            QTest::keyClick(editor, Qt::Key_Tab);
            EXPECT_FALSE(editor->hasFocus()) << "Tab stays in the field";
            // Losing the focus is not enough: a field that inserted a tab character and then moved
            // on would fail here.
            EXPECT_EQ(editor->property("plainText").toString(), before);
            // The first key press moved the focus away, so it is put back before the other
            // direction is tried.
            editor->setFocus(Qt::TabFocusReason);
            // Qt reports Shift-Tab as a key of its own, Key_Backtab, with the Shift modifier set.
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_FALSE(editor->hasFocus()) << "Shift-Tab stays in the field";
        }
        root->closeTool();
    }
    // Keeps the test from passing because no field was found: hidden and disabled editors are
    // skipped above and do not count.
    EXPECT_GE(fields, 3);
}

// Home's Tab order goes through its sections as they show, top to bottom.
TEST_F(AccessibleContent, HomeTabOrderFollowsItsSections)
{
    root->selectDestination(MacSidebarDestination::Kind::homeDashboard);
    QCoreApplication::processEvents();
    auto *home = root->findChild<MacHomeDashboardView *>();
    ASSERT_NE(home, nullptr);
    // The order of this list is the expected order; the checks below compare positions in it.
    const QList<QWidget *> sections {home->findChild<DashboardHeaderCard *>(),
        home->findChild<UniversalDropZoneCard *>(), home->findChild<StarredToolsSection *>(),
        home->findChild<CategoryNavigationSection *>(), home->findChild<DashboardRecentItemsSection *>()};
    for (QWidget *section : sections)
        ASSERT_NE(section, nullptr);
    // The pinned tiles made again after a change of pins, as they are on a first start.
    HomeToolLists::togglePin(QStringLiteral("text-diff"));
    HomeToolLists::recordOpened(QStringLiteral("qr-code"));
    QCoreApplication::processEvents();
    int last = 0;
    int reached = 0;
    for (QWidget *stop : accessibleContentTabStops(home)) {
        // isAncestorOf() is false for the widget itself, so a stop counts when it lies inside a
        // section. Stops outside all the sections are passed over.
        const auto section = std::find_if(sections.begin(), sections.end(),
            [stop](const QWidget *candidate) { return candidate->isAncestorOf(stop); });
        if (section == sections.end())
            continue;
        const int index = int(section - sections.begin());
        // Several stops may share a section, but the position may not fall: 0, 0, 1, 2 passes,
        // while 0, 2, 1 fails at the 1.
        EXPECT_GE(index, last) << accessibleContentWhere(stop).toStdString() << " comes after section " << last;
        last = std::max(last, index);
        ++reached;
    }
    // With five sections the walk has to end at position 4, so a Tab order that stops short of the
    // recent items fails.
    EXPECT_EQ(last, int(sections.size()) - 1);
    EXPECT_GT(reached, 8);
    // Undoes the change of pins made above. The checks after that change are all EXPECT, so this
    // line is reached even when one of them fails.
    HomeToolLists::restoreDefaultPins();
}

// The monitor's process rows take Tab in the order they show, sorted by memory or by processor.
TEST_F(AccessibleContent, MonitorRowsTakeTabInTheirSortedOrder)
{
    MonitorProcessPanel panel({});
    panel.resize(900, 800);
    panel.show();
    MonitorProcessState state;
    // The two number columns rank the processes differently, so the sorts can be told apart. From
    // the largest down, 900, 800, 600, 500 give the ids 10, 11, 12, 13, while 1, 30, 50, 5 give
    // 12, 11, 13, 10.
    state.processes = {monitorProcess(10, "Editor", 900, 1), monitorProcess(11, "Mail", 800, 30),
        monitorProcess(12, "Viewer", 600, 50), monitorProcess(13, "Shell", 500, 5)};
    // The first order is asked for again at the end, so a Tab order left over from the second sort
    // would show.
    for (const int sortBy : {0, 1, 0}) {
        SCOPED_TRACE(sortBy);
        state.sortBy = sortBy;
        panel.update(state);
        QCoreApplication::processEvents();
        const QList<MonitorProcessRow *> rows = panel.rows();
        ASSERT_EQ(rows.size(), 4);
        QList<qint32> reached;
        for (QWidget *stop : accessibleContentTabStops(&panel)) {
            for (MonitorProcessRow *row : rows) {
                // A row may hold several Tab stops; its id is noted at the first one, which leaves
                // one entry for each row reached.
                if (row->isAncestorOf(stop) && !reached.contains(row->process().id))
                    reached.append(row->process().id);
            }
        }
        QList<qint32> shown;
        for (MonitorProcessRow *row : rows)
            shown.append(row->process().id);
        // Compared with the panel's own list of rows and not with fixed ids: this holds Tab to the
        // order of the rows and says nothing about whether the sort is right.
        EXPECT_EQ(reached, shown);
    }
}

// A screen that fills after it opens (a scan, a list read in the background) gives the focus to
// its first control once it is there, wherever it was opened from.
TEST_F(AccessibleContent, ScreensThatFillLaterStartOnTheirFirstControl)
{
    const struct
    {
        const char *tool;
    } cases[] = {{"mac-system-monitor"}, {"mac-junk-cleaner"}, {"mac-app-uninstaller"}, {"mac-startup-items"},
        {"similar-photos"}, {"high-resolution-photos"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        root->selectDestination(MacSidebarDestination::Kind::homeDashboard);
        QCoreApplication::processEvents();
        // Opened from a control of the home screen, which goes with it.
        auto *home = root->findChild<MacHomeDashboardView *>();
        ASSERT_NE(home, nullptr);
        // value(0) gives null for an empty list, where at(0) would abort, so a home screen without
        // stops becomes a failed check.
        QWidget *opener = accessibleContentTabStops(home).value(0);
        ASSERT_NE(opener, nullptr);
        opener->setFocus(Qt::TabFocusReason);
        const QString tool = QString::fromLatin1(c.tool);
        if (tool == QLatin1String("mac-system-monitor"))
            root->selectDestination(MacSidebarDestination::Kind::systemMonitor);
        else
            root->openTool(tool);
        // On the screen's first control, not on the top bar above it.
        const auto inScreen = [&] {
            QWidget *focus = QApplication::focusWidget();
            // The system monitor is opened as a sidebar destination and not through openTool(), so
            // it is found by its view type. The cast gives both branches the same pointer type.
            QWidget *content = tool == QLatin1String("mac-system-monitor")
                ? static_cast<QWidget *>(root->findChild<MacSystemMonitorView *>())
                : screen();
            // The first stop is worked out again at each poll, because the stops change while the
            // screen fills; a control that was first for a moment is not enough once another comes
            // before it.
            return focus && content && content->isAncestorOf(focus)
                && accessibleContentTabStops(content).value(0) == focus;
        };
        EXPECT_TRUE(waitForEvent(inScreen))
            << "focus on " << accessibleContentWhere(QApplication::focusWidget()).toStdString();
        if (tool != QLatin1String("mac-system-monitor"))
            root->closeTool();
        QCoreApplication::processEvents();
    }
}

// A run started from the keyboard on a screen with its file loaded gives the focus the pressed
// button loses to a named control of the result.
TEST_F(AccessibleContent, ARunStartedFromTheKeyboardLeavesTheFocusOnItsResult)
{
    using Files = std::function<QStringList()>;
    // The files are given as functions, so they are written when their case comes up and not for
    // the whole table at the start.
    const struct
    {
        const char *tool;
        Files files;
        const char *run;
        // What the screen needs besides its files before it runs, if anything.
        std::function<void(QWidget *)> prepare;
    } cases[] = {
        {"pdf-compress", [this] { return QStringList {pdf(QStringLiteral("compress.pdf"))}; }, "pdf-compression-run",
            {}},
        {"pdf-page-organizer", [this] { return QStringList {pdf(QStringLiteral("organize.pdf"))}; },
            "pdf-organizer-export", {}},
        {"pdf-merge-split",
            [this] {
                return QStringList {pdf(QStringLiteral("merge-a.pdf")), pdf(QStringLiteral("merge-b.pdf"))};
            },
            "pdf-merge-run", {}},
        {"pdf-to-images", [this] { return QStringList {pdf(QStringLiteral("pages.pdf"))}; }, "pdf-to-images-start", {}},
        {"image-to-pdf",
            [this] {
                return QStringList {image(QStringLiteral("one.png")), image(QStringLiteral("two.png"), 120)};
            },
            "image-to-pdf-generate", {}},
        {"zip-tool",
            [this] {
                return QStringList {image(QStringLiteral("packed.png")), pdf(QStringLiteral("packed.pdf"))};
            },
            "zip-tool-run", {}},
        {"image-compress", [this] { return QStringList {image(QStringLiteral("photo.jpg"))}; }, "image-compress-run",
            {}},
        {"pdf-signature-watermark", [this] { return QStringList {pdf(QStringLiteral("stamp.pdf"))}; },
            "pdf-stamp-export", {}},
        {"long-image", [] { return QStringList(); }, "long-image-run",
            [this](QWidget *screen) {
                auto *view = accessibleContentView<LongImageView>(screen);
                ASSERT_NE(view, nullptr);
                // These two tools get their input through the view's state instead of the import
                // inbox, which is why their file lists are empty.
                view->state().load({image(QStringLiteral("top.png")), image(QStringLiteral("bottom.png"), 200)});
                ASSERT_TRUE(waitForEvent([&] { return !view->state().isBusy(); }));
            }},
        {"video-to-gif", [] { return QStringList(); }, "video-to-gif-generate",
            [this](QWidget *screen) {
                auto *view = accessibleContentView<VideoToGIFView>(screen);
                ASSERT_NE(view, nullptr);
                const QString clip = TestClips::clip(m_folder.path(), QStringLiteral("clip.mp4"), {.tone = false});
                ASSERT_FALSE(clip.isEmpty());
                view->state().loadVideo(clip);
                // Loading goes on after loadVideo() returns, so the run button is looked for only
                // once the state is no longer busy.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isBusy(); }, accessibleContentRunWaitMs));
            }},
        {"similar-photos",
            [] {
                // Three shots of one scene, the analysis groups them.
                const QString library = PhotoLibrary::folder();
                EXPECT_TRUE(QDir().mkpath(library));
                for (int i = 0; i < 3; ++i) {
                    QImage shot(320, 240, QImage::Format_RGB32);
                    shot.fill(QColor(40, 90, 160));
                    QPainter painter(&shot);
                    // The rectangle starts at x 60, 61 and 62, so the three shots are nearly alike
                    // without being the same picture.
                    painter.fillRect(60 + i, 50, 120, 90, QColor(230, 200, 40));
                    painter.end();
                    EXPECT_TRUE(shot.save(library + QStringLiteral("/shot-%1.jpg").arg(i)));
                }
                // The loop below calls files() before it opens the tool, so the pictures and the
                // stored permission are in place when the screen is built.
                PhotoLibraryAuthorization::storeAnswer(true);
                return QStringList();
            },
            "photo-analysis-primary", {}},
        {"text-diff", [] { return QStringList(); }, "text-diff-run",
            [](QWidget *screen) {
                auto *original = screen->findChild<QPlainTextEdit *>(QStringLiteral("text-diff-original"));
                auto *modified = screen->findChild<QPlainTextEdit *>(QStringLiteral("text-diff-modified"));
                ASSERT_TRUE(original && modified);
                // The texts differ by a changed second line and an added fourth, so the comparison
                // has differences to show.
                original->setPlainText(QStringLiteral("one\ntwo\nthree\n"));
                modified->setPlainText(QStringLiteral("one\n2\nthree\nfour\n"));
            }},
    };
    for (const auto &c : cases) {
        const QString tool = QString::fromLatin1(c.tool);
        SCOPED_TRACE(c.tool);
        const QStringList files = c.files();
        if (!files.isEmpty())
            MacFileImportInbox::shared().enqueue(files, tool);
        // The files are queued under the tool's id before the tool is opened, so they are already
        // waiting when its screen is made.
        root->openTool(tool);
        QWidget *content = screen();
        ASSERT_NE(content, nullptr);
        // A fatal check inside prepare() leaves only that function. The loop goes on from here,
        // and the test is marked as failed all the same.
        if (c.prepare)
            c.prepare(content);
        // Looked up at each call, since a part of the screen may be rebuilt while it waits. Null
        // while the button is hidden or disabled, so a key press is never sent to a button that
        // would ignore it.
        const auto runButton = [&] {
            auto *button = accessibleContentShown<QAbstractButton>(content, QString::fromLatin1(c.run));
            return button && button->isEnabled() ? button : nullptr;
        };
        ASSERT_TRUE(waitForEvent([&] { return runButton() != nullptr; })) << "the run button is there to press";
        QAbstractButton *run = runButton();
        run->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(run->hasFocus());
        // Space is sent as a press and a release, and the button clicks on the release.
        QTest::keyClick(run, Qt::Key_Space);
        const auto onResult = [&] {
            QWidget *focus = QApplication::focusWidget();
            // The focus has to have left the button for a named control inside the screen, with
            // the window no longer waiting on the tool, so a control focused during the run does
            // not count. `run` is only compared as an address and not read, as the button may be
            // gone by then.
            return focus && focus != run && content->isAncestorOf(focus) && !accessibleContentName(focus).isEmpty()
                && !root->isToolWaiting();
        };
        EXPECT_TRUE(QTest::qWaitFor(onResult, accessibleContentRunWaitMs))
            << "focus on " << accessibleContentWhere(QApplication::focusWidget()).toStdString() << " named \""
            << accessibleContentName(QApplication::focusWidget()).toStdString() << "\"";
        root->closeTool();
        QCoreApplication::processEvents();
    }
}

// The junk clean started from the keyboard leaves the focus on its outcome, in a home of the test's own.
TEST_F(AccessibleContent, AJunkCleanStartedFromTheKeyboardLeavesTheFocusOnItsOutcome)
{
    QTemporaryDir place;
    const QString home = place.filePath(QStringLiteral("home"));
    // Two files in two separate cache folders give the scan something to find.
    for (const char *junk : {".cache/com.example.viewer/a", ".cache/com.example.editor/a"}) {
        const QString path = home + QLatin1Char('/') + QString::fromLatin1(junk);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when `file` goes out of scope at the end of each pass, so the bytes
        // are on disk before the view is made.
        file.write(QByteArray(6000, 'x'));
    }
    JunkEnvironment environment;
    // `home` is captured by value, so the function keeps working wherever the environment is
    // copied to.
    environment.account = [home] { return std::optional<UserAccount>(UserAccount {QStringLiteral("tester"), home}); };
    // This and the places set below lie under the temporary folder, as does the account's home, so
    // the clean works on files made for this test.
    environment.processHome = place.filePath(QStringLiteral("process-home"));
    environment.systemCaches = place.filePath(QStringLiteral("var/cache"));
    environment.systemLogs = place.filePath(QStringLiteral("var/log"));
    environment.homeTrash = home + QStringLiteral("/.local/share/Trash");
    environment.homeDownloads = home + QStringLiteral("/Downloads");
    environment.applicationPrefix = place.filePath(QStringLiteral("prefix"));
    MacJunkCleanerView view(environment);
    view.resize(800, 1400);
    view.show();
    // The view is a window of its own beside the one SetUp() activated, so it has to become active
    // itself before its button can take the focus.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Covers scanning and cleaning alike, as it is used twice: to wait for the scan before the
    // button is pressed and to recognise the end of the clean.
    const auto idle = [&] { return !view.state().isScanning() && !view.state().isCleaning(); };
    ASSERT_TRUE(QTest::qWaitFor(idle, accessibleContentRunWaitMs));
    // Without a selected item there would be nothing to clean, so this is checked before the
    // button is looked for.
    ASSERT_FALSE(view.state().selectedItemIDs().isEmpty());
    QCoreApplication::processEvents();
    auto *clean = accessibleContentShown<QAbstractButton>(&view, QStringLiteral("junk-clean-button"));
    ASSERT_TRUE(clean && clean->isVisible() && clean->isEnabled());
    clean->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(clean->hasFocus());
    // The answer is queued before the key is sent, because the question comes up as a result of
    // that key press.
    PromptDialogs::queueConfirmAnswer(true);
    QTest::keyClick(clean, Qt::Key_Space);
    const auto onOutcome = [&] {
        QWidget *focus = QApplication::focusWidget();
        // The view is idle before the clean begins as well, so idle() alone could be true too
        // early; the feedback message tells a finished clean from one not yet started.
        return idle() && view.state().feedbackMessage() && focus && view.isAncestorOf(focus)
            && !accessibleContentName(focus).isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor(onOutcome, accessibleContentRunWaitMs))
        << "focus on " << accessibleContentWhere(QApplication::focusWidget()).toStdString();
}
