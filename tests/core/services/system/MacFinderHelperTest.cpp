/*
 * Asks for files and folders to be revealed while the session bus address leads nowhere, so the
 * request falls back to opening the containing folder through a FakeOpener. DesktopReveal is
 * called directly, with a callback for failures, and through MacFinderHelper, which posts a
 * notification instead. The reveal returns before the opener's outcome is known, so the tests wait
 * on the event loop for the opened list or the failure report.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/system/MacFinderHelper.h"
#include "platform/desktop/DesktopReveal.h"
#include "platform/settings/NotificationCenter.h"
#include "support/FakeOpener.h"
#include "support/TestEnvironment.h"

TEST(Reveal, WithoutAFileManagerOpensTheFolderNeverTheFile)
{
    // No session bus here: nobody answers for the file manager.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const FakeOpener opener;
    QStringList failed;
    const auto note = [&failed](const QString &folder) { failed << folder; };

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("run-me.sh"));
    EXPECT_EQ(DesktopReveal::reveal(script, note), DesktopReveal::Method::openedFolder);
    // Waiting after each reveal settles the order of the list compared at the end; two openers
    // running at once could finish in either order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.opened().size() == 1; }, TestEnvironment::eventWaitMs));
    // A path that ends in a slash names the folder itself, so that folder is opened as given and
    // not its parent.
    EXPECT_EQ(DesktopReveal::reveal(dir.path() + QStringLiteral("/"), note), DesktopReveal::Method::openedFolder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.opened().size() == 2; }, TestEnvironment::eventWaitMs));
    MacFinderHelper::revealInFinder(script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.opened().size() == 3; }, TestEnvironment::eventWaitMs));

    EXPECT_EQ(opener.opened(), (QStringList {dir.path(), dir.path() + QStringLiteral("/"), dir.path()}));
    EXPECT_TRUE(failed.isEmpty());
}

TEST(Reveal, AnOpenerThatFailsOrIsMissingIsReported)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    struct Case
    {
        const char *what;
        int status;
        bool present;
        DesktopReveal::Method method;
    };
    // xdg-open with no handler prints to standard error and exits with 3; gio's failure gives 4.
    for (const Case &c : {Case {"no handler", 3, true, DesktopReveal::Method::openedFolder},
             Case {"handler failed", 4, true, DesktopReveal::Method::openedFolder},
             Case {"no opener", 0, false, DesktopReveal::Method::failed}}) {
        // The returned method tells just whether an opener could be started. Exit status 3 or 4 is
        // known later, so those cases return openedFolder and still report the folder; without an
        // opener the result is failed at once, with the same report.
        const FakeOpener opener(c.status, "xdg-open: no method available for opening", c.present);
        QStringList failed;
        EXPECT_EQ(DesktopReveal::reveal(file, [&failed](const QString &folder) { failed << folder; }), c.method)
            << c.what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, TestEnvironment::eventWaitMs)) << c.what;
        EXPECT_EQ(failed, QStringList {dir.path()}) << c.what;
    }
    // Through the helper every screen uses, the failure is posted for the application to tell.
    const FakeOpener opener(3);
    QStringList posted;
    QObject context;
    NotificationCenter::defaultCenter().observe(DesktopReveal::revealFailedNotification, &context,
        [&posted](const QVariant &folder) { posted << folder.toString(); });
    MacFinderHelper::revealInFinder(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(posted, QStringList {dir.path()});
}
