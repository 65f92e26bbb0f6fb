/*
 * Checks that revealing a path opens its folder, not the file, when no file manager answers on the
 * session bus. The bus address is replaced before the first reveal, and OpenedUrls gathers the
 * URLs that are opened.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/services/MacFinderHelper.h"
#include "platform/desktop/DesktopReveal.h"
#include "support/OpenedUrls.h"
#include "support/TestEnvironment.h"

TEST(Reveal, WithoutAFileManagerOpensTheFolderNeverTheFile)
{
    // No session bus here: nobody answers for the file manager.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    OpenedUrls opened;

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("run-me.sh"));
    EXPECT_EQ(DesktopReveal::reveal(script), DesktopReveal::Method::openedFolder);
    EXPECT_EQ(DesktopReveal::reveal(dir.path() + QStringLiteral("/")), DesktopReveal::Method::openedFolder);
    MacFinderHelper::revealInFinder(script);
    // The URLs may arrive late, so the test waits for three and then demands exactly three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.urls.size() >= 3; }, TestEnvironment::eventWaitMs));

    ASSERT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(dir.path()));
    // A folder given with a trailing slash is opened itself, not its parent.
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(dir.path() + QStringLiteral("/")));
    EXPECT_EQ(opened.urls[2], QUrl::fromLocalFile(dir.path()));
}

