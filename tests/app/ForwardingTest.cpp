/*
 * Tests how a second launch hands its links and files to the instance already running, over a
 * local socket named orvanta.sock in the runtime folder. The FirstInstanceHere fixture plays the
 * running instance inside the test process and starts the real application against it. The other
 * tests call SingleInstance's static checks, put a server that refuses in its place, or run two
 * real launches in a private home. Where the listening side lives in this process, its event loop
 * has to turn while the launch runs, or nobody answers the launch.
 */
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/SingleInstance.h"

namespace {

// The application of this build.
QString appPath()
{
    return qEnvironmentVariable("ORVANTA_APP_PATH");
}

// A private home for a real launch of the application.
QProcessEnvironment launchEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    // The socket is looked for under this folder, so the folder has to exist before a launch; the
    // test that uses this environment creates it with owner-only rights.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A connection that never sends anything; -1 when the server took no more.
int idleConnection(const QString &socketPath)
{
    // Non-blocking, so that connecting to a server with a full backlog returns at once with EAGAIN
    // instead of hanging the test.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // Copies at most one byte less than the field holds; as the address starts zeroed, the path
    // stays terminated.
    std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof address.sun_path - 1));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        // Kept across close, which may overwrite errno: the caller tells a full backlog, worth
        // another try, from a final error by it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// How many of the connections the other side has closed.
qsizetype forwardingHungUp(const QList<int> &connections)
{
    std::vector<pollfd> polled;
    for (int fd : connections)
        polled.push_back({fd, POLLIN, 0});
    // A zero timeout makes this a snapshot. Hang-ups are reported without being asked for and a
    // closed stream also reads as ready, so a nonzero revents counts as closed; that holds as long
    // as the server sends nothing to an idle connection.
    if (::poll(polled.data(), polled.size(), 0) < 0)
        return 0;
    return std::count_if(polled.begin(), polled.end(), [](const pollfd &entry) { return entry.revents != 0; });
}

// The second launch: true when it ended by itself with status 0.
bool launchForwarded(const QProcessEnvironment &environment, const QStringList &arguments, QString *output = nullptr)
{
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(appPath(), arguments);
    const bool ended = second.waitForFinished(60000);
    if (!ended) {
        // A launch that hangs is killed and waited for, so that its output is complete for the
        // read below and no process outlives the call. The result stays false, because ended was
        // taken before the kill.
        second.kill();
        second.waitForFinished();
    }
    if (output)
        *output = QString::fromLocal8Bit(second.readAll());
    return ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

} // namespace

// A first instance in this test process; later launches are the real application.
class FirstInstanceHere : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder gets its owner-only rights before the socket is made in it.
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(first.listen());
    }

    void makeFile(const QString &name)
    {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Launches the application a second time in `work` with the same runtime
    // folder; returns what this instance received, after the launch ended with 0.
    QList<QUrl> handOver(const QStringList &arguments)
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(work.path());
        second.start(appPath(), arguments);
        // Waiting on the spy turns the event loop, which lets the instance in this process accept
        // and read. QProcess::waitForFinished blocks without doing so; placed first, it would
        // leave the launch talking to an instance that cannot answer.
        const bool wasReceived = received.wait(20000);
        if (!second.waitForFinished(20000)) {
            second.kill();
            second.waitForFinished();
            ADD_FAILURE() << "the second launch did not end";
        }
        EXPECT_TRUE(wasReceived);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        // Only the first signal is returned, so the URLs of one launch are expected to arrive
        // together even when they were sent in several pieces.
        return received.isEmpty() ? QList<QUrl>() : received.first().first().value<QList<QUrl>>();
    }

    // The order of these members matters: the socket path of `first` is taken from `runtime`, and
    // the spy attaches to `first`. On destruction they go in reverse, so the folder outlives the
    // instance listening in it.
    QTemporaryDir runtime;
    QTemporaryDir work;
    SingleInstance first {runtime.filePath(QStringLiteral("orvanta.sock"))};
    QSignalSpy received {&first, &SingleInstance::urlsReceived};
};

TEST_F(FirstInstanceHere, ASecondLaunchHandsItsURLsAndFilesToTheFirst)
{
    makeFile(QStringLiteral("a.PDF"));
    const QList<QUrl> urls = handOver({QStringLiteral("quorbex://open/pdf-compress"), QStringLiteral("a.PDF"),
        QStringLiteral("missing.pdf"), QStringLiteral("file:///etc")});
    ASSERT_EQ(urls.size(), 2) << "a missing file and a folder are not accepted";
    EXPECT_EQ(urls[0], QUrl(QStringLiteral("quorbex://open/pdf-compress")));
    EXPECT_EQ(urls[1], QUrl::fromLocalFile(work.filePath(QStringLiteral("a.PDF"))));
}

TEST_F(FirstInstanceHere, AHandOverOfMoreThanOneMessageSizeLosesNothing)
{
    QStringList names;
    // Adds files until their encoded URLs, with one more byte for each, exceed twice the limit of
    // a line. The encoded length is used because a blank takes three bytes as %20; the five-digit
    // number keeps the names distinct.
    for (qint64 bytes = 0; bytes <= 2 * SingleInstance::maxLineBytes;) {
        names << QStringLiteral("scan %1 of a long series of pages with a long name.pdf")
                     .arg(names.size(), 5, 10, QLatin1Char('0'));
        makeFile(names.last());
        bytes += QUrl::fromLocalFile(work.filePath(names.last())).toEncoded().size() + 1;
    }
    const QList<QUrl> urls = handOver(names);
    ASSERT_EQ(urls.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(urls[i], QUrl::fromLocalFile(work.filePath(names[i])));
}

TEST(SingleInstance, AHandOverThatIsNotTakenEndsTheLaunchWithAMessageAndStatus1)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // An instance that reads the first bytes and then drops the connection.
    QLocalServer refusing;
    ASSERT_TRUE(refusing.listen(runtime.filePath(QStringLiteral("orvanta.sock"))));
    // The socket is dropped at its first bytes, so the launch does connect and fails only in the
    // middle of the hand-over.
    QObject::connect(&refusing, &QLocalServer::newConnection, [&] {
        QLocalSocket *socket = refusing.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->abort(); });
    });

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(appPath(), {QStringLiteral("quorbex://open/pdf-compress")});
    // Polls the state rather than calling waitForFinished, since the refusing server above needs
    // this process's event loop to accept and abort.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 40000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_FALSE(second.readAllStandardError().trimmed().isEmpty());
}

TEST(SingleInstance, AcceptsOnlyOwnLinksAndExistingFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(SingleInstance::isAcceptable(QUrl(QStringLiteral("quorbex://open/zip-tool"))));
    EXPECT_TRUE(SingleInstance::isAcceptable(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.txt")))));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl::fromLocalFile(dir.path())));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none")))));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl(QStringLiteral("https://elsewhere.example/open/zip-tool"))));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl(QStringLiteral("javascript:alert(1)"))));
    // The relative argument is joined to the given folder and cleaned: /work/b/../a.PDF becomes
    // /work/a.PDF. The test creates no such file, so this step does not depend on the file being
    // there.
    EXPECT_EQ(SingleInstance::urlsFromArguments({QStringLiteral("b/../a.PDF")}, QStringLiteral("/work")),
        QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/work/a.PDF"))});
}

TEST(SingleInstance, IdleConnectionsAndALostSocketNeverMakeASecondInstance)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
    ASSERT_TRUE(QFile::setPermissions(
        home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString socketPath = home.filePath(QStringLiteral("run/orvanta.sock"));
    const QProcessEnvironment environment = launchEnvironment(home.path());

    // The first instance, with few descriptors so that idle connections could exhaust them.
    QProcess first;
    first.setProcessEnvironment(environment);
    // Runs in the child between fork and exec, so the limit of 200 descriptors applies to the
    // launched instance and not to the test, which itself holds 300 connections.
    first.setChildProcessModifier([] {
        const rlimit limit {200, 200};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    first.start(appPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socketPath); }, 30000));

    // More idle connections than the instance has descriptors; a full backlog is waited out.
    QList<int> idle;
    while (idle.size() < 300) {
        int fd = -1;
        // Tries again only while the backlog is full; a connection or any other error ends the
        // wait. The second condition then catches the error, as the wait itself succeeded.
        if (!QTest::qWaitFor([&] { return (fd = idleConnection(socketPath)) >= 0 || errno != EAGAIN; }, 10000)
            || fd < 0)
            break;
        idle << fd;
    }
    EXPECT_EQ(idle.size(), 300) << "the instance stopped taking connections";
    // The instance has taken them all once it has dropped all but its last few.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return forwardingHungUp(idle) >= idle.size() - SingleInstance::maxConnections; }, 20000));

    QFile file(home.filePath(QStringLiteral("handed.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString output;
    // A launch that failed to reach the first would become an instance of its own and keep
    // running, so it would be killed after the timeout and reported as false.
    EXPECT_TRUE(launchForwarded(environment, {file.fileName()}, &output)) << output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // The socket removed under the running instance: it listens again.
    ASSERT_TRUE(QFile::remove(socketPath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socketPath); }, 20000));
    EXPECT_TRUE(launchForwarded(environment, {file.fileName()}, &output)) << output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // The idle connections stay open until here, so both hand-overs happen while the remaining
    // ones still occupy the instance.
    for (int fd : std::as_const(idle))
        ::close(fd);
    first.kill();
    first.waitForFinished();
}
