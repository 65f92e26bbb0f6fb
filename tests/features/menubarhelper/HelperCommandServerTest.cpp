// The helper's command socket over real local sockets in a private folder.
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "features/menubarhelper/HelperCommandServer.h"
#include "platform/desktop/AppBundleLayout.h"
#include "support/TestEnvironment.h"

namespace {

// Gives each test its own socket path in a temporary folder, so a test can't meet a running
// helper's socket or one left by another test. name() returns the same path at each call, which is
// how a second server or a plain QLocalSocket in the same test reaches the first server.
class HelperCommandServerTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString name() const { return folder.filePath(QStringLiteral("helper-socket")); }
};

} // namespace

TEST_F(HelperCommandServerTest, FirstStartListensAndASecondForwardsItsURLs)
{
    HelperCommandServer server(name());
    ASSERT_EQ(server.start({}), HelperCommandServer::Start::listening);
    // The server lives in this thread and is the connection's context, so the lambda appends here
    // and the list needs no lock.
    QStringList received;
    QObject::connect(
        &server, &HelperCommandServer::commandReceived, &server, [&](const QString &url) { received.append(url); });

    // The second start runs elsewhere; its URLs arrive in order.
    const QStringList urls {
        QStringLiteral("pexilon-menubar://configure?metric=cpu"), QStringLiteral("pexilon-menubar://quit")};
    // The later start gets its own thread so that this one can spin its event loop in qWaitFor,
    // where the first server takes the connection.
    QThread *second = QThread::create([&] {
        HelperCommandServer later(name());
        EXPECT_EQ(later.start(urls), HelperCommandServer::Start::forwarded);
    });
    second->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, TestEnvironment::eventWaitMs));
    // Destroying a QThread that still runs is fatal, so it is joined before the delete.
    second->wait();
    delete second;
    EXPECT_EQ(received, urls);
}

TEST_F(HelperCommandServerTest, AStaleSocketIsReplaced)
{
    // What an ended helper leaves at the name: nobody answers there.
    QFile(name()).open(QIODevice::WriteOnly);
    // Connecting to a plain file fails, so there is nobody to forward to, and the name must be
    // freed before a socket can be bound to it.
    HelperCommandServer server(name());
    EXPECT_EQ(server.start({}), HelperCommandServer::Start::listening);
}

TEST_F(HelperCommandServerTest, OverlongLinesAreDroppedAndEndTheConnection)
{
    HelperCommandServer server(name());
    ASSERT_EQ(server.start({}), HelperCommandServer::Start::listening);
    QSignalSpy received(&server, &HelperCommandServer::commandReceived);
    QLocalSocket client;
    client.connectToServer(name());
    ASSERT_TRUE(client.waitForConnected(TestEnvironment::eventWaitMs));
    // The prefix has 30 characters: 30 + 4065 + the newline = 4096, exactly the limit and so still
    // accepted.
    const QByteArray limitLine = "pexilon-menubar://configure?x=" + QByteArray(4096 - 31, 'a') + '\n';
    ASSERT_EQ(limitLine.size(), AppBundleLayout::menuBarHelperMaxMessageBytes);
    client.write(limitLine);
    client.write("pexilon-menubar://launch\n");
    // 5000 bytes without a newline pass the limit, so the server has to give up before any line
    // end arrives. The two complete lines ahead of them still count.
    client.write(QByteArray(5000, 'b'));
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client.state() == QLocalSocket::UnconnectedState; }, TestEnvironment::eventWaitMs));
    ASSERT_EQ(received.count(), 2);
    // One less than the bytes sent, as the newline is not part of the command.
    EXPECT_EQ(received.at(0).at(0).toString().size(), 4095);
    EXPECT_EQ(received.at(1).at(0).toString(), QStringLiteral("pexilon-menubar://launch"));
}

TEST_F(HelperCommandServerTest, PeerIsTheSameUser)
{
    HelperCommandServer server(name());
    ASSERT_EQ(server.start({}), HelperCommandServer::Start::listening);
    QLocalSocket client;
    client.connectToServer(name());
    ASSERT_TRUE(client.waitForConnected(TestEnvironment::eventWaitMs));
    EXPECT_TRUE(HelperCommandServer::peerIsCurrentUser(client));
    // A socket without a connection has no peer to ask about, and that must read as a refusal.
    QLocalSocket unconnected;
    EXPECT_FALSE(HelperCommandServer::peerIsCurrentUser(unconnected));
}

TEST(HelperSocketName, WithoutARuntimeFolderTheSocketLivesInThePrivateScratchRoot)
{
    // The environment belongs to the whole process, so the old value is put back at the end.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = AppBundleLayout::menuBarHelperSocketName();
    const QString root = QDir::tempPath() + QStringLiteral("/orvanta-%1").arg(::getuid());
    EXPECT_EQ(name, root + QStringLiteral("/pexilon-menubar-%1").arg(::getuid()));
    struct stat info = {};
    // lstat does not follow links, so a symbolic link in place of the folder would fail the
    // directory check below.
    ASSERT_EQ(::lstat(QFile::encodeName(root).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The same call now gives another path, so the variable is read afresh each time.
    EXPECT_EQ(AppBundleLayout::menuBarHelperSocketName(),
        runtime.path() + QStringLiteral("/pexilon-menubar-%1").arg(::getuid()));
    // qgetenv returns an empty array for an unset variable, hence unsetting rather than storing an
    // empty value.
    if (saved.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}
