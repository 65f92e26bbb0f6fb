// Files handed over while a tool works: the run goes on, and the file reaches the tool after it.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/OrvantaApp.h"
#include "app/SingleInstance.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/home/MacDesktopRootView.h"
#include "features/home/SidebarView.h"
#include "platform/settings/Settings.h"
#include "shared/components/ToolWaitHost.h"
#include "support/TestEnvironment.h"

namespace {

// The painter is declared after the writer, so it is destroyed first: painting ends before the
// writer goes, and the file is complete when the function returns. At 72 dots per inch one unit is
// one point, which puts the text at (72, 72) one inch in and one inch down.
void writePdf(const QString &path, const QString &text)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.drawText(QPointF(72, 72), text);
    painter.fillRect(QRectF(72, 100, 300, 200), QColor(30, 120, 200));
}

// The first two ways both end in `app.open()` and differ only in where the URLs come from; the
// third types into the sidebar and opens no file.
enum class Path { secondLaunch, openedFile, search };

} // namespace

// Each case builds its own application and history, starts a compression of first.pdf and then
// interferes with it. The checks come in two rounds: while the host waits, nothing on the screen
// may change; once it stops waiting, the held file or the typed search takes effect.
TEST(HandOver, DuringARunKeepsTheRunAndDeliversTheFileAfterIt)
{
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    QTemporaryDir work;
    const QString first = work.filePath(QStringLiteral("first.pdf"));
    const QString second = work.filePath(QStringLiteral("second.pdf"));
    writePdf(first, QStringLiteral("first"));
    writePdf(second, QStringLiteral("second"));

    const struct
    {
        const char *name;
        Path path;
    } cases[] = {{"second launch", Path::secondLaunch}, {"opened file", Path::openedFile}, {"search", Path::search}};
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A database of its own per case, handover-1.sqlite to handover-3.sqlite, lets the later
        // count of one history item mean this case's run alone.
        ProcessingHistoryStore history(TestEnvironment::rootPath() + QStringLiteral("/handover-%1.sqlite").arg(++run));
        OrvantaApp app(*qApp, history);
        app.show();
        auto *root = app.window()->findChild<MacDesktopRootView *>();
        ASSERT_NE(root, nullptr);
        app.open({QUrl::fromLocalFile(first)});
        ASSERT_EQ(root->activeToolID(), QStringLiteral("pdf-compress"));
        // The pointer turns null if the screen is destroyed, which the check after the run relies
        // on. The label and the host are found inside the screen as plain pointers and are only
        // valid while it lives.
        QPointer<QWidget> screen = root->detail()->findChild<QWidget *>(QStringLiteral("tool-screen"));
        ASSERT_NE(screen, nullptr);
        auto *fileName = screen->findChild<QLabel *>(QStringLiteral("pdf-compression-file-name"));
        auto *host = screen->findChild<ToolWaitHost *>();
        ASSERT_TRUE(fileName && host);
        // The run button is clicked only after the label names first.pdf, so that the run has a
        // file to work on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return fileName->text() == QStringLiteral("first.pdf"); }, TestEnvironment::eventWaitMs));

        QTemporaryDir runtime;
        QList<QUrl> forwarded {QUrl::fromLocalFile(second)};
        if (c.path == Path::secondLaunch) {
            // A real second launch forwards its file; the window gets it as main() hands it over.
            ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            // The socket lies in the directory the child process gets as its `XDG_RUNTIME_DIR`.
            // Listening has to start before the launch, or the child would find no running
            // instance to forward to.
            SingleInstance instance(runtime.filePath(QStringLiteral("orvanta.sock")));
            ASSERT_TRUE(instance.listen());
            QSignalSpy received(&instance, &SingleInstance::urlsReceived);
            QProcess launch;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            launch.setProcessEnvironment(environment);
            launch.start(qEnvironmentVariable("ORVANTA_APP_PATH"), {second});
            // Waiting on the spy runs this process's event loop, which the listening side needs to
            // receive the URLs. `waitForFinished()` does not run that loop, so it comes second.
            ASSERT_TRUE(received.wait(20000));
            ASSERT_TRUE(launch.waitForFinished(20000));
            forwarded = received.first().first().value<QList<QUrl>>();
            ASSERT_EQ(forwarded, QList<QUrl> {QUrl::fromLocalFile(second)});
        }

        // A real run; the hand-over comes before the run can have ended.
        screen->findChild<QAbstractButton *>(QStringLiteral("pdf-compression-run"))->click();
        // `click()` calls the handler directly, so the host must already be waiting when it
        // returns.
        ASSERT_TRUE(host->isWaiting());
        QLineEdit *search = root->sidebar()->searchField();
        EXPECT_FALSE(search->isEnabled()) << "the search field is disabled while a tool works";
        if (c.path == Path::search) {
            QTest::keyClicks(search, QStringLiteral("zip"));
            EXPECT_TRUE(search->text().isEmpty());
        } else {
            // The same tool would open for this file, so the request is held under its ID instead
            // of replacing the screen.
            app.open(forwarded);
            EXPECT_EQ(root->heldOpenTool(), QVariant(QStringLiteral("pdf-compress")));
        }
        // Comparing the pointers shows that the screen is the same object, not a new one with the
        // same name.
        ASSERT_EQ(root->detail()->findChild<QWidget *>(QStringLiteral("tool-screen")), screen.data())
            << "the working screen is kept";
        EXPECT_TRUE(host->isWaiting()) << "its run goes on";
        EXPECT_EQ(root->activeToolID(), QStringLiteral("pdf-compress"));
        EXPECT_EQ(fileName->text(), QStringLiteral("first.pdf")) << "the file waits for the run";

        // The predicate reads the host, which the check above has shown to be still on its screen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host->isWaiting(); }, 60000));
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(history.items().size(), 1) << "the run finished and was recorded";
        EXPECT_TRUE(QTest::qWaitFor([&] { return search->isEnabled(); }, TestEnvironment::eventWaitMs));
        if (c.path == Path::search) {
            QTest::keyClicks(search, QStringLiteral("zip"));
            EXPECT_FALSE(root->activeToolID().has_value()) << "with no work running, typing closes the tool";
        } else {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return fileName->text() == QStringLiteral("second.pdf"); }, TestEnvironment::eventWaitMs))
                << "the file is delivered after the run";
            EXPECT_EQ(root->detail()->findChild<QWidget *>(QStringLiteral("tool-screen")), screen.data());
        }
        // The inbox is shared by the whole process; a file left in it could reach the next case's
        // window.
        MacFileImportInbox::shared().clear();
    }
    Settings::standard().remove(QStringLiteral("app.language"));
}
