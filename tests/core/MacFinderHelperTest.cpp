#include <QDesktopServices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/services/MacFinderHelper.h"
#include "platform/desktop/DesktopReveal.h"

namespace {

// Catches what the application asks the desktop to open.
class OpenedUrls final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

TEST(Reveal, WithoutAFileManagerOpensTheFolderNeverTheFile)
{
    // No session bus here: nobody answers for the file manager.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("run-me.sh"));
    EXPECT_EQ(DesktopReveal::reveal(script), DesktopReveal::Method::openedFolder);
    EXPECT_EQ(DesktopReveal::reveal(dir.path() + QStringLiteral("/")), DesktopReveal::Method::openedFolder);
    MacFinderHelper::revealInFinder(script);
    QTest::qWait(50);

    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(dir.path() + QStringLiteral("/")));
    EXPECT_EQ(opened.urls[2], QUrl::fromLocalFile(dir.path()));
}

#include "MacFinderHelperTest.moc"
