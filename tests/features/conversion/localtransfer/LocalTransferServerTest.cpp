/*
 * Runs a real transfer service on loopback and checks it from outside, with raw sockets and an
 * HTTP client, and from inside, through its connection counts and its folder on disk. Tests pick a
 * source address by binding the client socket, which lets one machine act as several devices. Time
 * stands still unless a test moves one of two manual clocks, one for the session and one for the
 * connections' deadlines. The server works on its own network thread, so a test lets it catch up
 * with settle() or a bounded wait before it moves a clock or reads a count.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <future>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <vector>

#include "LocalTransferTestClient.h"
#include "core/services/files/FileExportService.h"
#include "features/conversion/localtransfer/TransferConnection.h"
#include "features/conversion/localtransfer/LocalTransferService.h"
#include "platform/threading/ManualClock.h"
#include "support/TestEnvironment.h"

using namespace LocalTransferTestClient;

namespace {

// Makes test content that shows lost, repeated or swapped blocks. The remainder by 251 alone would
// repeat every 251 bytes; the i / 4093 term shifts the pattern by one step every 4093 bytes. With
// seed 0, byte 1 is 31 and byte 9 is 279 % 251 = 28; seed 1 starts at 7, so files with different
// seeds differ from the first byte.
QByteArray localTransferServerPatterned(qint64 size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 4093) % 251);
    return bytes;
}

// Runs the event loop until the reply ends (qWaitFor's pauses would slow a large transfer).
bool waitForReply(QNetworkReply *reply)
{
    // A reply that has already finished will not emit the signal again, and the loop would then
    // run until its timer.
    if (reply->isFinished())
        return true;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer ends the loop after 60 seconds at the latest, and the return value then tells a
    // timeout from a finished reply.
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->isFinished();
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a test that
// expects no bytes must check by other means that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds one service for each test, with its folder and its two clocks. The service starts only
// when a test calls startService(), so that the test can change the server's options first.
class LocalTransferServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Moves the session clock away from its starting value, so that the session's times do not
        // begin there.
        m_session.advance(10'000'000);
    }

    void startService() { startService(quietServer()); }
    void startService(TransferServer::Options server)
    {
        LocalTransferService::Options options;
        // Port 0 lets the system choose a free port, so tests do not collide with each other or
        // with a running service. The real number comes from port() and may change after a
        // restart.
        options.port = 0;
        options.holdPower = false;
        options.clock = &m_session;
        options.server = std::move(server);
        m_service = std::make_unique<LocalTransferService>(FileExportService(m_root.path()), options);
        m_service->start();
        // The service reports that it is running through the event loop, so port() and code() are
        // read only after this wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->isRunning(); }, 10'000));
    }

    // The connections' deadlines run on the test's clock.
    TransferServer::Options quietServer()
    {
        TransferServer::Options server;
        server.clock = &m_deadlines;
        // One hour, so the periodic idle check does not come due within a test, and a test that
        // needs it calls expireIdleConnections() itself.
        server.idleTickMs = 3'600'000;
        return server;
    }

    // Moves the deadlines' clock on the network thread, where the connections use it.
    void advanceDeadlines(qint64 milliseconds)
    {
        // The lambda captures by reference, which relies on runOnNetworkThread() returning only
        // after the lambda has run. On return the new time is in force for the connections.
        m_service->runOnNetworkThread([&] { m_deadlines.advance(milliseconds); });
    }
    // Once bytes written on loopback have reached the server, the network thread reads them
    // (and finishes an accept under way) before a second round through its queue returns.
    void settle()
    {
        for (int i = 0; i < 2; ++i)
            m_service->runOnNetworkThread([] {});
    }

    quint16 port() const { return m_service->listeningPort(); }
    QString code() const { return m_service->sessionCode(); }
    QByteArray codeBytes() const { return code().toLatin1(); }
    QString boxFile(const QString &name) const { return m_service->directoryPath() + QLatin1Char('/') + name; }
    // Hidden files are listed too, because an unfinished upload lies in the folder under a name
    // that starts with ".upload-". A comparison with the full list therefore also proves that no
    // partial file was left. Folders are left out, and the order is by name.
    QStringList boxEntries() const
    {
        return QDir(m_service->directoryPath())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Puts a file straight into the service's folder, so that a download can be tested without an
    // upload. The bytes are on disk when the function returns, because the QFile closes at its
    // end.
    void putFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(boxFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Counts connections that hold a slot. Those still sending their first head are counted by
    // headCount() and do not keep this wait going.
    bool waitForNoConnections() const
    {
        return QTest::qWaitFor([&] { return m_service->access().connectionCount() == 0; }, 20'000);
    }

    // The session's times, moved on the test's thread and read on the network thread too.
    ManualClock m_session;
    // Advanced only through advanceDeadlines(), on the network thread that reads it.
    ManualClock m_deadlines;
    // The six X's are replaced to give a folder name of its own to each test, and the folder is
    // removed with the object.
    QTemporaryDir m_root {TestEnvironment::rootPath() + QStringLiteral("/transfer-XXXXXX")};
    // Declared last and so destroyed first: the service uses both clocks and the folder up to its
    // own end.
    std::unique_ptr<LocalTransferService> m_service;
};

TEST_F(LocalTransferServerTest, AssemblesAHeadSentOneByteAtATime)
{
    startService();
    QTcpSocket socket;
    // Without this option the system may gather small writes into one packet, and the server would
    // not see the head in single bytes.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(socket.waitForConnected(10'000));
    const QByteArray request = getRequest("/?session=" + codeBytes());
    for (char byte : request) {
        socket.write(&byte, 1);
        ASSERT_TRUE(socket.waitForBytesWritten(10'000));
        // A short pause, which makes it likelier that the server reads the head in many small
        // pieces.
        QThread::usleep(300);
    }
    const Answer answer = readAnswer(socket);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
    EXPECT_EQ(answer.header("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(answer.header("Content-Length").toLongLong(), answer.body.size());
}

TEST_F(LocalTransferServerTest, BoundsTheHead)
{
    startService();
    // Pads a header line so that the blank line which ends the head starts exactly at the given
    // offset. The request itself stays valid, so length alone decides: 65,536 is accepted and
    // 65,537 is refused.
    auto headWithTerminatorAt = [&](qsizetype offset) {
        QByteArray head = "GET /?session=" + codeBytes() + " HTTP/1.1\r\nX-Pad: ";
        head += QByteArray(offset - head.size(), 'a');
        return head + "\r\n\r\n";
    };
    EXPECT_EQ(exchange(port(), headWithTerminatorAt(65'536)).status, 200);
    EXPECT_EQ(exchange(port(), headWithTerminatorAt(65'537)).status, 400);
    // No terminator and the connection left open: answered as soon as the limit is passed.
    const Answer endless = exchange(port(), "GET /?session=" + codeBytes() + " HTTP/1.1\r\n" + QByteArray(65'537, 'b'));
    EXPECT_EQ(endless.status, 400);
    EXPECT_EQ(endless.body, "Upload failed. Please try again.");
}

TEST_F(LocalTransferServerTest, RefusesMalformedRequests)
{
    startService();
    // Each request below carries the right code, so its status comes from its form or its path and
    // not from a refused code.
    const QByteArray session = "?session=" + codeBytes();
    // A few rows depend on small details. The two Host lines differ in case and still count as the
    // same field. 1073741825 is 1024 * 1024 * 1024 + 1, one byte over the limit. The row with
    // three declared bytes and six sent must fail and not store the first three.
    const struct
    {
        const char *label;
        QByteArray request;
        int status;
    } cases[] = {
        {"PUT", "PUT /upload" + session + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400},
        {"POST elsewhere", "POST /other" + session + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400},
        {"Host twice", "GET /" + session + " HTTP/1.1\r\nHost: a\r\nhost: a\r\n\r\n", 400},
        {"Transfer-Encoding", "POST /upload" + session + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
            400},
        {"length -1", "POST /upload" + session + " HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"length 1 GiB + 1", "POST /upload" + session + " HTTP/1.1\r\nContent-Length: 1073741825\r\n\r\n", 400},
        {"no length", "POST /upload" + session + " HTTP/1.1\r\n\r\n", 400},
        {"empty body", "POST /upload" + session + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400},
        {"more than declared", "POST /upload" + session + " HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcdef", 400},
        {"field without colon", "GET /" + session + " HTTP/1.1\r\nbroken\r\n\r\n", 400},
        {"two words", "GET /" + session + "\r\n\r\n", 400},
        {"not UTF-8", "GET /" + session + " HTTP/1.1\r\nX: \xff\xfe\r\n\r\n", 400},
        {"unknown path", "GET /nothing" + session + " HTTP/1.1\r\n\r\n", 404},
        {"index", "GET /index.html" + session + " HTTP/1.1\r\n\r\n", 200},
        {"download not found", "GET /download?name=missing.txt&session=" + codeBytes() + " HTTP/1.1\r\n\r\n", 404},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exchange(port(), c.request).status, c.status) << c.label;
    EXPECT_TRUE(waitForNoConnections());
    EXPECT_TRUE(boxEntries().isEmpty()) << boxEntries().join(QLatin1Char(',')).toStdString();
}

TEST_F(LocalTransferServerTest, ThrottlesWrongCodesButNeverCodelessRequests)
{
    startService();
    const QByteArray wrong = getRequest("/?session=WRONG000");
    const QByteArray right = getRequest("/?session=" + codeBytes());
    const QByteArray codeless = getRequest("/favicon.ico");
    // Thirty requests without a code are more than the number of wrong codes that starts the
    // throttle. Had they counted, the first wrong code below would already get 429.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(exchange(port(), codeless).status, 403);
    for (int i = 0; i < 19; ++i)
        ASSERT_EQ(exchange(port(), wrong).status, 403) << i;
    // The right code works after 19 wrong ones but does not clear their count. The next wrong code
    // is the twentieth and still gets 403, and the one after it gets 429. If the right code had
    // started the count again, that request would get 403.
    EXPECT_EQ(exchange(port(), right).status, 200);
    EXPECT_EQ(exchange(port(), wrong).status, 403);
    const Answer throttled = exchange(port(), wrong);
    EXPECT_EQ(throttled.status, 429);
    EXPECT_TRUE(throttled.body.contains("Too many attempts"));
    // While the throttle holds, even the right code is turned away. An empty code counts as no
    // code at all, so the next two requests get 403 and not 429.
    EXPECT_EQ(exchange(port(), right).status, 429);
    EXPECT_EQ(exchange(port(), getRequest("/?session=")).status, 403);
    EXPECT_EQ(exchange(port(), codeless).status, 403);
    // The throttle runs on the session clock, and 61 seconds take it past its end.
    m_session.advance(61'000);
    EXPECT_EQ(exchange(port(), right).status, 200);
}

TEST_F(LocalTransferServerTest, AnswersARefusedUploadRatherThanResetting)
{
    startService();
    // A browser goes on sending its body after the answer; the close lingers and drains it
    // instead of resetting the connection, so the browser reads the answer.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QByteArray head = "POST /upload?session=WRONG000 HTTP/1.1\r\nContent-Type: multipart/form-data; "
                            "boundary=x\r\nContent-Length: 3000000\r\n\r\n";
    const QByteArray piece(64 * 1024, 'z');
    // MSG_NOSIGNAL makes a send on a closed connection fail with an error. Without it the signal
    // would end the whole test program.
    ASSERT_EQ(::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL), head.size());
    ASSERT_EQ(::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL), piece.size());
    QByteArray answer(8192, Qt::Uninitialized);
    // Blocks until the server answers, although only 64 KiB of the 3,000,000 announced bytes have
    // been sent: the code in the head is enough to refuse the upload.
    const ssize_t received = ::recv(fd, answer.data(), size_t(answer.size()), 0);
    ASSERT_GT(received, 0);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 403 Forbidden"));
    bool sent = true;
    for (int i = 0; i < 8 && sent; ++i) {
        // The pause gives a reset time to come back, after which the next send would fail. With
        // the first piece, nine pieces of 65,536 bytes make 589,824 bytes, so the body is still
        // unfinished at the end.
        QThread::msleep(20);
        sent = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL) == piece.size();
    }
    EXPECT_TRUE(sent) << std::strerror(errno);
    ::close(fd);
}

TEST_F(LocalTransferServerTest, AdmitsSixteenRequestsPastTheirHeadsAtOnce)
{
    startService();
    // Uploads whose bodies are still to come hold their slots.
    const QByteArray body = multipartBody("XyZb0und", "up.txt", "up");
    // The head is complete and announces a body that is held back, so the connection takes a slot
    // and keeps it.
    const QByteArray uploadHead = "POST /upload?session=" + codeBytes()
        + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XyZb0und\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> uploads;
    for (int i = 0; i < 16; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        // i / 4 puts four uploads on each of four source addresses, with last octets 2 to 5. That
        // fills the sixteen slots and each address's share of four.
        socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / 4)));
        socket->connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket->waitForConnected(10'000));
        socket->write(uploadHead);
        uploads.push_back(std::move(socket));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 16; }, 10'000));
    // The heads have ended, so these connections have moved from the head count to the slot count.
    EXPECT_EQ(m_service->access().headCount(), 0);
    const QByteArray request = getRequest("/?session=" + codeBytes());
    // A 17th upload is refused while those bodies keep their pace; a page takes a slot kept
    // for pages.
    EXPECT_EQ(
        exchange(port(), uploadRequest(code(), "late.txt", "late"), QHostAddress(QStringLiteral("127.0.0.20"))).status,
        0);
    EXPECT_EQ(exchange(port(), request, QHostAddress(QStringLiteral("127.0.0.20"))).status, 200);
    // The first upload came from the address ending in 2. Its end frees one slot, while the
    // address ending in 3 still holds its four.
    uploads.front()->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 15; }, 10'000));
    // A fifth connection from one address is refused; another address gets the free slot.
    EXPECT_EQ(exchange(port(), request, QHostAddress(QStringLiteral("127.0.0.3"))).status, 0);
    EXPECT_EQ(exchange(port(), request, QHostAddress(QStringLiteral("127.0.0.20"))).status, 200);
    // An upload that waited through all this must still finish, which shows that the refusals did
    // not disturb the slots in use.
    uploads.back()->write(body);
    EXPECT_EQ(readAnswer(*uploads.back()).status, 200);
}

TEST_F(LocalTransferServerTest, HeadsThatNeverEndHoldNoSlot)
{
    // Four devices that know the code, four connections each, either send the request line and
    // go on sending header lines without ever ending the head, or send an upload's head and
    // then its body a byte at a time, well inside the idle limit.
    enum class Dribble { head, body };
    for (const Dribble dribble : {Dribble::head, Dribble::body}) {
        SCOPED_TRACE(dribble == Dribble::head ? "heads" : "bodies");
        // The second round gets a new service with its own code and folder, so nothing from the
        // first round is counted. The opening below is built after the start because it contains
        // the new code.
        m_service.reset();
        TransferServer::Options server = quietServer();
        // Keeps the last octet and moves the client into a private range: a source ending in 6
        // appears to the server as a network device ending in 6.
        server.peerAddressMap = [](const QHostAddress &real) {
            return QHostAddress(QStringLiteral("192.168.1.%1").arg(real.toIPv4Address() & 0xff));
        };
        startService(server);
        // Larger than a body stored at its end, so each upload's partial file is in the box.
        const QByteArray body = multipartBody("XyZb0und", "slow.bin", localTransferServerPatterned(200'000));
        // For a body, 70,000 of somewhat more than 200,000 bytes go out at once. The rest is far
        // more than the few single bytes sent later, so no upload can complete by itself.
        const QByteArray opening = dribble == Dribble::head
            ? "GET /?session=" + codeBytes() + " HTTP/1.1\r\nHost: test\r\n"
            : "POST /upload?session=" + codeBytes()
                + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XyZb0und\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(70'000);
        auto dribbler = [&](int peer) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(peer)));
            socket->connectToHost(QHostAddress::LocalHost, port());
            EXPECT_TRUE(socket->waitForConnected(10'000));
            socket->write(opening);
            EXPECT_TRUE(socket->waitForBytesWritten(10'000));
            return socket;
        };
        // Both the session's clock and the connections' deadlines move.
        auto advance = [&](qint64 milliseconds) {
            m_session.advance(milliseconds);
            advanceDeadlines(milliseconds);
        };
        std::vector<std::unique_ptr<QTcpSocket>> dribblers;
        // i % 4 deals the sixteen connections out to four addresses in turn, so each address has
        // four and the first in the list is also the oldest.
        for (int i = 0; i < 16; ++i)
            dribblers.push_back(dribbler(2 + i % 4));
        // Unfinished heads and uploads are counted in different places, so the sum fits both
        // rounds. The body round also waits for sixteen partial files, which shows that the server
        // has begun to store each upload.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return m_service->access().headCount() + m_service->access().connectionCount() == 16
                    && (dribble == Dribble::head || boxEntries().size() == 16);
            },
            10'000));
        // A byte every 5 s: inside the idle limit, far below any upload's pace.
        for (int round = 0; round < 5; ++round) {
            // The clocks stand still for heads, because these connections would otherwise run into
            // the head's deadline, which another test covers. Five rounds of 5 seconds let 25
            // seconds pass for the bodies.
            if (dribble == Dribble::body)
                advance(5'000);
            for (auto &socket : dribblers) {
                // Each piece is a whole header line but not the blank line that would end the
                // head, so the head grows and stays open.
                socket->write(dribble == Dribble::head ? "X-Line-" + QByteArray::number(round) + ": a\r\n" : "x");
                ASSERT_TRUE(socket->waitForBytesWritten(10'000));
            }
            settle();
            // An unfinished head takes no slot, even with the right code in its request line,
            // while an upload past its head keeps one.
            EXPECT_EQ(m_service->access().connectionCount(), dribble == Dribble::head ? 0 : 16);
        }

        // A fifth device's complete request is answered: the oldest head makes room, or a slot
        // kept for pages takes the page and the slowest body gives its slot to the upload.
        const QHostAddress fifth(QStringLiteral("127.0.0.6"));
        EXPECT_EQ(exchange(port(), getRequest("/?session=" + codeBytes()), fifth).status, 200);
        if (dribble == Dribble::head) {
            // The oldest head was closed to make room, and its client gets no bytes at all.
            EXPECT_TRUE(readUntilClosed(*dribblers.front()).raw.isEmpty());
            // The others, once they end their heads, are answered too.
            for (std::size_t i = 1; i < dribblers.size(); ++i) {
                // The last header line already has its line end, so one more makes the blank line
                // that completes the head.
                dribblers[i]->write("\r\n");
                EXPECT_EQ(readAnswer(*dribblers[i]).status, 200) << i;
            }
            continue;
        }
        EXPECT_EQ(exchange(port(), uploadRequest(code(), "quick.txt", "quick"), fifth).status, 200);
        // By the end of their window below the minimum rate the dribbling uploads are cut,
        // and their partial files go with them.
        advance(TransferSessionAccess::bodyRateWindowMs);
        for (std::size_t i = 0; i < dribblers.size(); ++i) {
            // A cut upload may end with a 400 or with no answer, which reads as 0. Both are
            // accepted; a 200 would mean that an incomplete body had been stored.
            const int status = readAnswer(*dribblers[i]).status;
            EXPECT_TRUE(status == 400 || status == 0) << i << ": " << status;
        }
        // Their lingering closes end by their deadline.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                advance(TransferConnection::lingerMs);
                return std::all_of(dribblers.cbegin(), dribblers.cend(),
                    [](const auto &socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
            },
            10'000));
        // The complete upload is the one file left, so the sixteen partial files are gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxEntries() == QStringList {QStringLiteral("quick.txt")}; }, 10'000))
            << boxEntries().join(u' ').toStdString();
    }
}

TEST_F(LocalTransferServerTest, HalfSentHeadsDoNotLockOutTheOwner)
{
    startService();
    // Eight addresses keep as many half heads open as they can; none shows a code.
    std::vector<std::unique_ptr<QTcpSocket>> halfHeads;
    // Each of eight addresses tries one head more than a single peer may hold, dealt out in turn
    // by i % 8. The wait below then expects exactly the overall limit on open heads.
    for (int i = 0; i < 8 * (TransferSessionAccess::maximumHeadsPerPeer + 1); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 8)));
        socket->connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket->waitForConnected(10'000));
        socket->write("GET /");
        halfHeads.push_back(std::move(socket));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_service->access().headCount() == TransferSessionAccess::maximumHeads; }, 10'000));
    // No half head has reached a slot, so a complete request from yet another address can still be
    // answered, three times in a row.
    EXPECT_EQ(m_service->access().connectionCount(), 0);
    const QByteArray request = getRequest("/?session=" + codeBytes());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(exchange(port(), request).status, 200) << i;
}

TEST_F(LocalTransferServerTest, EveryHeadHasTheShortDeadline)
{
    startService();
    // Read from the default options, which quietServer() leaves alone here, so the test follows
    // the value if it changes.
    const qint64 deadline = TransferServer::Options().headDeadlineMs;
    // The lambda returns a socket, and an ASSERT macro needs a function that returns nothing, so
    // the check is an EXPECT.
    auto connected = [&] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port());
        EXPECT_TRUE(socket->waitForConnected(10'000));
        return socket;
    };
    auto sent = [](QTcpSocket &socket, const QByteArray &bytes) {
        socket.write(bytes);
        EXPECT_TRUE(socket.waitForBytesWritten(10'000));
    };
    // Shows the right code but lacks the blank line, so the head is still open. A known code must
    // not earn it more time.
    const QByteArray provenLine = "GET /?session=" + codeBytes() + " HTTP/1.1\r\nHost: test\r\n";
    // A kept connection that has begun its next head holds a slot meanwhile.
    const auto kept = connected();
    sent(*kept, getRequest("/?session=" + codeBytes()));
    ASSERT_EQ(readAnswer(*kept).header("Connection"), "keep-alive");
    // The server has to be done with the first answer before the next head begins, or the two
    // could be read as one step.
    settle();
    sent(*kept, provenLine);
    const auto proven = connected();
    sent(*proven, provenLine);
    const auto ended = connected();
    sent(*ended, provenLine);
    const auto unproven = connected();
    sent(*unproven, "GET /");
    // One that sent nothing is closed without an answer.
    const auto spare = connected();
    // Four first heads are open: proven, ended, unproven and spare. The kept connection has been
    // answered once and counts as a slot instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().headCount() == 4; }, 10'000));
    // The bytes must be read before the clock moves. The clock has not moved so far, so the
    // deadlines were all set from the same moment.
    settle();

    // Just before the deadline every head is still open.
    advanceDeadlines(deadline - 1);
    // One millisecond before the deadline a head can still be completed and is answered. The next
    // millisecond brings the deadline for the others: those that had sent something get 400, and
    // the silent one is closed without a word.
    sent(*ended, "\r\n");
    EXPECT_EQ(readAnswer(*ended).status, 200);
    advanceDeadlines(1);
    for (QTcpSocket *socket : {kept.get(), proven.get(), unproven.get()})
        EXPECT_EQ(readUntilClosed(*socket).status, 400);
    const Answer closed = readUntilClosed(*spare);
    EXPECT_EQ(spare->state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(closed.raw.isEmpty()) << closed.raw.toStdString();
}

TEST_F(LocalTransferServerTest, WrongCodesSlowOnlyTheAddressThatSentThem)
{
    startService();
    const QHostAddress guesser(QStringLiteral("127.0.0.5"));
    const QByteArray wrong = getRequest("/?session=WRONG000");
    // Uses up the wrong codes that one address may send; each of them still gets 403. The next
    // request from that address is throttled even with the right code, while two other addresses
    // get their usual answers.
    for (int i = 0; i < TransferSessionAccess::throttleAttempts; ++i)
        ASSERT_EQ(exchange(port(), wrong, guesser).status, 403) << i;
    const QByteArray right = getRequest("/?session=" + codeBytes());
    EXPECT_EQ(exchange(port(), right, guesser).status, 429);
    EXPECT_EQ(exchange(port(), right).status, 200);
    EXPECT_EQ(exchange(port(), wrong, QHostAddress(QStringLiteral("127.0.0.6"))).status, 403);
}

TEST_F(LocalTransferServerTest, ClosesIdleConnectionsButNotMovingDownloads)
{
    startService();
    // 48 MiB is far more than the socket buffers can hold, so the download is still under way when
    // the clock moves.
    putFile(QStringLiteral("large.bin"), localTransferServerPatterned(48 * 1024 * 1024));
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(idle.waitForConnected(10'000));
    // Kept open after its answer, it sends nothing more.
    idle.write(getRequest("/?session=" + codeBytes()));
    ASSERT_EQ(readAnswer(idle).header("Connection"), "keep-alive");
    QTcpSocket download;
    // The small read buffer makes the server wait for the client. Without it the client could take
    // in the whole file at once, and nothing would move later to touch the connection.
    download.setReadBufferSize(256 * 1024);
    download.bind(QHostAddress(QStringLiteral("127.0.0.9")));
    download.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(download.waitForConnected(10'000));
    download.write(getRequest("/download?name=large.bin&session=" + codeBytes()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 2; }, 10'000));
    qint64 received = 0;
    // Reads exactly count further bytes and stops early if none come for 10 seconds. The count
    // includes the response's headers, because they arrive on the same stream.
    auto readSome = [&](qint64 count) {
        const qint64 goal = received + count;
        while (received < goal && download.waitForReadyRead(10'000))
            received += download.read(goal - received).size();
    };
    readSome(1024 * 1024);

    // Exactly 60,000 ms of silence is still allowed, so nothing expires here. One millisecond more
    // passes the limit for both connections.
    m_session.advance(60'000);
    EXPECT_TRUE(m_service->access().expireIdleConnections().isEmpty());
    m_session.advance(1);
    // This read must come between the clock's step and the expiry check: it gives the download a
    // fresh time, and so one connection expires and not two.
    readSome(16 * 1024 * 1024); // the server sends on, touching the download
    EXPECT_EQ(m_service->access().expireIdleConnections().size(), 1);
    // The socket may already have seen the close, and waitForDisconnected() returns false for an
    // unconnected socket, so the state is asked first.
    ASSERT_TRUE(idle.state() == QAbstractSocket::UnconnectedState || idle.waitForDisconnected(10'000));
    EXPECT_EQ(download.state(), QAbstractSocket::ConnectedState);
    // The rest of the body arrives: with its headers, more than the file's bytes. The connection
    // stays open after it, so the read asks for no more than that.
    readSome(48 * 1024 * 1024 + 1 - received);
    EXPECT_GT(received, 48 * 1024 * 1024);
}

TEST_F(LocalTransferServerTest, ServesTheLocalRangesAndTheShownSubnetOnly)
{
    TransferServer::Options server = quietServer();
    // Each loopback source stands for a peer; the shown address is 192.0.2.2/24.
    server.peerAddressMap = [](const QHostAddress &real) {
        const QHash<QString, QString> peers {{QStringLiteral("127.0.0.7"), QStringLiteral("203.0.113.5")},
            {QStringLiteral("127.0.0.8"), QStringLiteral("192.168.4.2")},
            {QStringLiteral("127.0.0.9"), QStringLiteral("192.0.2.77")},
            {QStringLiteral("127.0.0.10"), QStringLiteral("192.0.3.77")}};
        // Goes through the IPv4 number, so that the lookup sees a plain dotted address. A source
        // that is not in the table stands for itself.
        const QString source = QHostAddress(real.toIPv4Address()).toString();
        return QHostAddress(peers.value(source, source));
    };
    server.shownSubnets
        = QList<LocalNetworkAddress::Subnet> {QHostAddress::parseSubnet(QStringLiteral("192.0.2.0/24"))};
    startService(server);
    const QByteArray request = getRequest("/?session=" + codeBytes());
    // The four peers are a public address, a private one, one inside the shown /24 and one in the
    // /24 next to it. The first and the last are dropped without an answer, which reads as status
    // 0.
    const struct
    {
        const char *from;
        int status;
    } cases[] = {{"127.0.0.7", 0}, {"127.0.0.8", 200}, {"127.0.0.9", 200}, {"127.0.0.10", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(exchange(port(), request, QHostAddress(QString::fromLatin1(c.from))).status, c.status) << c.from;
}

TEST_F(LocalTransferServerTest, UploadsThroughARealClientKeepTheirBytes)
{
    startService();
    QNetworkAccessManager manager;
    // The odd 17 bytes make the size no multiple of a power-of-two block, so the last piece is a
    // short one.
    const QByteArray content = localTransferServerPatterned(24 * 1024 * 1024 + 17);
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"file\"; filename=\"中文 video.mov\""));
    part.setBody(content);
    multipart->append(part);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/upload?session=%2").arg(port()).arg(code())));
    QNetworkReply *reply = manager.post(request, multipart);
    // The body has to live as long as the request that sends it. As the reply's child it is
    // deleted together with the reply.
    multipart->setParent(reply);
    ASSERT_TRUE(waitForReply(reply));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->readAll(), "Upload complete");
    reply->deleteLater();
    // The kept connection goes.
    manager.clearConnectionCache();

    const QString landed = boxFile(QStringLiteral("中文 video.mov"));
    // Comparing hashes keeps a failure short: two digests are printed and not 24 MiB of content.
    EXPECT_EQ(QCryptographicHash::hash(fileBytes(landed), QCryptographicHash::Sha256),
        QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    // The file is on disk when the client gets its answer, but the list of received files is
    // updated through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->receivedFiles() == QStringList {landed}; }, 10'000));
    EXPECT_TRUE(waitForNoConnections());
    EXPECT_EQ(boxEntries(), QStringList {QStringLiteral("中文 video.mov")});
}

TEST_F(LocalTransferServerTest, ParallelUploadsOfOneNameAreAllKept)
{
    startService();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 10; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        // Ten source addresses with one upload each stay below the four connections that one
        // address may have.
        socket->bind(QHostAddress(QStringLiteral("127.0.2.%1").arg(10 + i)));
        socket->connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket->waitForConnected(10'000));
        socket->write(uploadRequest(code(), "photo.jpg", localTransferServerPatterned(300'000, i)));
        clients.push_back(std::move(socket));
    }
    // The answers are read only after the last request has been written, so the uploads can
    // overlap and compete for the same name.
    for (auto &socket : clients)
        EXPECT_EQ(readAnswer(*socket).status, 200);
    clients.clear();
    // One upload gets the plain name and the other nine get the numbers 1 to 9. A gap or a
    // repeated number would mean that two uploads had met on one name.
    QStringList expected {QStringLiteral("photo.jpg")};
    for (int n = 1; n < 10; ++n)
        expected << QStringLiteral("photo (%1).jpg").arg(n);
    expected.sort();
    EXPECT_TRUE(waitForNoConnections());
    EXPECT_EQ(boxEntries(), expected);
    // Which upload gets which name depends on timing, so the contents are compared as a set. Each
    // seed from 0 to 9 must be found, which shows that no file replaced another.
    QSet<QByteArray> contents;
    for (const QString &name : std::as_const(expected))
        contents.insert(fileBytes(boxFile(name)));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(contents.contains(localTransferServerPatterned(300'000, i))) << i;
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->receivedFiles().size() == 10; }, 10'000));
}

TEST_F(LocalTransferServerTest, RefusesBadMultipartBodies)
{
    startService();
    const QByteArray body = "hello";
    const QByteArray noFinalLineEnd = multipartBody("XyZb0und", "a.txt", body, false);
    // landed is the name expected in the folder, or null where nothing may be stored. The name of
    // 256 bytes is one over the usual limit of 255 for a file name, and the last request lacks
    // only the line end after its closing boundary.
    const struct
    {
        const char *label;
        QByteArray request;
        int status;
        const char *landed;
    } cases[] = {
        {"quoted boundary", uploadRequest(code(), "q.txt", body, "multipart/form-data; boundary=\"XyZb0und\""), 200,
            "q.txt"},
        {"empty file", uploadRequest(code(), "empty.txt", QByteArray()), 200, "empty.txt"},
        {"hidden name", uploadRequest(code(), ".profile", body), 400, nullptr},
        {"slash", uploadRequest(code(), "../a", body), 400, nullptr},
        {"long name", uploadRequest(code(), QByteArray(256, 'n'), body), 400, nullptr},
        {"not multipart", uploadRequest(code(), "t.txt", body, "text/plain"), 400, nullptr},
        {"no final line end",
            "POST /upload?session=" + codeBytes()
                + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XyZb0und\r\nContent-Length: "
                + QByteArray::number(noFinalLineEnd.size()) + "\r\n\r\n" + noFinalLineEnd,
            400, nullptr},
    };
    QStringList landed;
    for (const auto &c : cases) {
        EXPECT_EQ(exchange(port(), c.request).status, c.status) << c.label;
        if (c.landed)
            landed << QString::fromUtf8(c.landed);
    }
    landed.sort();
    EXPECT_TRUE(waitForNoConnections());
    EXPECT_EQ(boxEntries(), landed);
    // QFileInfo also reports size 0 for a missing file, so this line relies on the list check
    // above to show that the file exists.
    EXPECT_EQ(QFileInfo(boxFile(QStringLiteral("empty.txt"))).size(), 0);
}

TEST_F(LocalTransferServerTest, AClientThatEndsItsInputAfterTheRequestIsAnswered)
{
    startService();
    putFile(QStringLiteral("a.txt"), "abc");
    const QByteArray session = "session=" + codeBytes();
    // The row with the cut head differs from the others: once the client has ended its input, the
    // missing blank line can never come, so the server answers 400 at once.
    const struct
    {
        const char *label;
        QByteArray request;
        int status;
        QByteArray body;
    } cases[] = {
        {"page", getRequest("/?" + session), 200, {}},
        {"not found", getRequest("/nothing?" + session), 404, "404 Not Found"},
        {"download", getRequest("/download?name=a.txt&" + session), 200, "abc"},
        {"upload", uploadRequest(code(), "b.txt", "def"), 200, "Upload complete"},
        {"no code", getRequest("/"), 403, {}},
        {"head cut short", "GET /?" + session + " HTTP/1.1\r\nHost: test\r\n", 400, "Upload failed. Please try again."},
    };
    for (const auto &c : cases) {
        // The last argument makes the client end its sending side after the request while it still
        // reads. The server must not take that end for a client that has gone away.
        const Answer answer = exchange(port(), c.request, {}, true);
        EXPECT_EQ(answer.status, c.status) << c.label;
        if (!c.body.isEmpty()) {
            EXPECT_EQ(answer.body, c.body) << c.label;
        }
    }
    EXPECT_EQ(fileBytes(boxFile(QStringLiteral("b.txt"))), "def");
    EXPECT_TRUE(waitForNoConnections());
}

TEST_F(LocalTransferServerTest, LongNamesUploadedAgainAreShortenedToFit)
{
    startService();
    // Both names are exactly 255 bytes long in UTF-8: 251 + 4 for the Latin one, and 85 characters
    // of 3 bytes each for the Chinese one.
    const QString latin = QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
    const QString han = QString(85, QChar(0x4E2D));
    for (const QString &name : {latin, han}) {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(exchange(port(), uploadRequest(code(), name.toUtf8(), "x")).status, 200) << i;
    }
    // The suffix " (1)" needs 4 bytes, and whole characters make room for it. The Latin name
    // becomes 247 + 4 + 4 = 255 bytes. The Chinese one keeps 83 characters, 249 + 4 = 253, because
    // 84 would give 256.
    QStringList expected {latin, QString(247, QLatin1Char('n')) + QStringLiteral(" (1).txt"), han,
        QString(83, QChar(0x4E2D)) + QStringLiteral(" (1)")};
    expected.sort();
    EXPECT_TRUE(waitForNoConnections());
    EXPECT_EQ(boxEntries(), expected);
}

TEST_F(LocalTransferServerTest, ADisconnectMidBodyLeavesNothing)
{
    startService();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(socket.waitForConnected(10'000));
    // Half of 4 MiB is more than a body that is stored only at its end, so a partial file appears
    // before the cut.
    const QByteArray full = uploadRequest(code(), "cut.bin", localTransferServerPatterned(4 * 1024 * 1024));
    socket.write(full.left(full.size() / 2));
    ASSERT_TRUE(socket.waitForBytesWritten(10'000));
    // Without this wait the abort could come before the server had created the file, and the empty
    // folder at the end would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return boxEntries().size() == 1 && boxEntries().first().startsWith(QLatin1String(".upload-")); },
        10'000));
    socket.abort();
    ASSERT_TRUE(waitForNoConnections());
    // The partial file may go after the slot has been released, so its removal is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxEntries().isEmpty(); }, 10'000));
}

TEST_F(LocalTransferServerTest, AnswersSeveralRequestsOnOneConnectionInOrder)
{
    startService();
    putFile(QStringLiteral("a.txt"), "abc");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(socket.waitForConnected(10'000));
    // Sent at once: each request is answered in turn on the one connection.
    socket.write(getRequest("/?session=" + codeBytes()) + getRequest("/download?name=a.txt&session=" + codeBytes())
        + uploadRequest(code(), "b.txt", "def") + getRequest("/download?name=b.txt&session=" + codeBytes()));
    // The last request downloads the file that the third one uploads, so its "def" proves that a
    // request starts only after the one before it has finished. An empty body means that the
    // content is not compared, as for the page.
    const struct
    {
        int status;
        QByteArray body;
    } expected[] = {{200, {}}, {200, "abc"}, {200, "Upload complete"}, {200, "def"}};
    for (const auto &e : expected) {
        const Answer answer = readAnswer(socket);
        EXPECT_EQ(answer.status, e.status);
        EXPECT_EQ(answer.header("Connection"), "keep-alive");
        if (!e.body.isEmpty()) {
            EXPECT_EQ(answer.body, e.body);
        }
    }
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    // Four requests on one connection still use one slot.
    EXPECT_EQ(m_service->access().connectionCount(), 1);
    // An error answer closes.
    socket.write(getRequest("/nothing?session=" + codeBytes()));
    const Answer missing = readUntilClosed(socket);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.header("Connection"), "close");
    EXPECT_TRUE(waitForNoConnections());
}

TEST_F(LocalTransferServerTest, KeepsTheConnectionOnlyWhereTheClientAndTheAnswerAllowIt)
{
    startService();
    putFile(QStringLiteral("a.txt"), "abc");
    const QByteArray target = "/download?name=a.txt&session=" + codeBytes();
    // The kept flag covers both sides of the decision. The client decides by its HTTP version and
    // its Connection header: 1.1 stays open unless it asks to close, and 1.0 closes unless it asks
    // to stay. An error answer closes in any case.
    const struct
    {
        const char *label;
        QByteArray request;
        int status;
        bool kept;
    } cases[] = {
        {"HTTP/1.1", "GET " + target + " HTTP/1.1\r\n\r\n", 200, true},
        {"asks to close", "GET " + target + " HTTP/1.1\r\nConnection: close\r\n\r\n", 200, false},
        {"HTTP/1.0", "GET " + target + " HTTP/1.0\r\n\r\n", 200, false},
        {"HTTP/1.0 keep-alive", "GET " + target + " HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", 200, true},
        {"upload", uploadRequest(code(), "up.txt", "x"), 200, true},
        {"not found", getRequest("/nothing?session=" + codeBytes()), 404, false},
        {"wrong code", getRequest("/?session=WRONG000"), 403, false},
        {"bad request", "GET /?session=" + codeBytes() + " HTTP/1.1\r\nbroken\r\n\r\n", 400, false},
        {"refused upload", uploadRequest(code(), ".hidden", "x"), 400, false},
    };
    for (const auto &c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket.waitForConnected(10'000));
        socket.write(c.request);
        const Answer answer = readAnswer(socket);
        EXPECT_EQ(answer.status, c.status) << c.label;
        EXPECT_EQ(answer.header("Connection"), c.kept ? "keep-alive" : "close") << c.label;
        // The header is only a promise, so the behaviour is tested too: a kept connection must
        // answer a second request, and the others must end without further bytes.
        if (c.kept) {
            socket.write(getRequest(target));
            EXPECT_EQ(readAnswer(socket).body, "abc") << c.label;
        } else {
            EXPECT_TRUE(readUntilClosed(socket).raw.isEmpty()) << c.label;
            EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << c.label;
        }
    }
    EXPECT_TRUE(waitForNoConnections());
}

TEST_F(LocalTransferServerTest, AnIdleKeptConnectionIsClosedByItsDeadline)
{
    startService();
    const qint64 deadline = TransferServer::Options().keptIdleDeadlineMs;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(socket.waitForConnected(10'000));
    const QByteArray request = getRequest("/?session=" + codeBytes());
    socket.write(request);
    EXPECT_EQ(readAnswer(socket).header("Connection"), "keep-alive");
    // The server must have finished with the answer before the clock moves, so that the idle
    // deadline counts from the present time.
    settle();
    // Still open just before the deadline; a request then starts it again.
    advanceDeadlines(deadline - 1);
    // One millisecond is left of the first deadline. The answer sets a new one, and so the full
    // deadline has to pass again below.
    socket.write(request);
    const Answer answer = readAnswer(socket);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Connection"), "keep-alive");
    settle();
    advanceDeadlines(deadline);
    // Nothing more is sent: the server closes without a word.
    EXPECT_TRUE(readUntilClosed(socket).raw.isEmpty());
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(waitForNoConnections());
}

TEST_F(LocalTransferServerTest, KeptConnectionsHoldTheirSlotsAndGiveUpIdleOnes)
{
    startService();
    const QHostAddress client(QStringLiteral("127.0.0.2"));
    const QByteArray request = getRequest("/?session=" + codeBytes());
    // The connections in this test share one source address, so they count against the same share
    // of four.
    auto connected = [&] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(client);
        socket->connectToHost(QHostAddress::LocalHost, port());
        EXPECT_TRUE(socket->waitForConnected(10'000));
        return socket;
    };
    std::vector<std::unique_ptr<QTcpSocket>> kept;
    for (int i = 0; i < 3; ++i) {
        auto socket = connected();
        socket->write(request);
        const Answer answer = readAnswer(*socket);
        ASSERT_EQ(answer.status, 200);
        ASSERT_EQ(answer.header("Connection"), "keep-alive");
        kept.push_back(std::move(socket));
    }
    EXPECT_EQ(m_service->access().connectionCount(), 3);
    // One kept connection has begun its next request, and an upload whose body is still to
    // come takes the fourth slot.
    kept[1]->write("GET /?session=" + codeBytes() + " HTTP/1.1\r\n");
    const QByteArray body = multipartBody("XyZb0und", "up.txt", "up");
    // Sends the head of an upload and keeps its body back. Such a connection is past its head and
    // does not have to give its slot to a newcomer.
    auto startedUpload = [&] {
        auto socket = connected();
        socket->write("POST /upload?session=" + codeBytes()
            + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XyZb0und\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n");
        return socket;
    };
    std::vector<std::unique_ptr<QTcpSocket>> uploads;
    uploads.push_back(startedUpload());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 4; }, 10'000));

    // The address's four slots are taken: a newcomer gets the longest-idle one, and the answer
    // that fills the share closes.
    const Answer newcomer = exchange(port(), request, client);
    EXPECT_EQ(newcomer.status, 200);
    EXPECT_EQ(newcomer.header("Connection"), "close");
    EXPECT_TRUE(readUntilClosed(*kept[0]).raw.isEmpty());
    EXPECT_EQ(kept[0]->state(), QAbstractSocket::UnconnectedState);

    // With no idle connection, the one longest in its next head gives its slot up.
    kept[2]->abort();
    // Two slots are in use: kept[1] with its half head and the first upload. kept[0] has given its
    // slot up, the newcomer has closed and kept[2] is aborted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 2; }, 10'000));
    uploads.push_back(startedUpload());
    uploads.push_back(startedUpload());
    // With two more uploads the share is full again, and kept[1] is the one connection that can
    // still yield.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 4; }, 10'000));
    EXPECT_EQ(exchange(port(), request, client).status, 200);
    EXPECT_TRUE(readUntilClosed(*kept[1]).raw.isEmpty());

    // Past their heads, the slots stay: a newcomer is refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 3; }, 10'000));
    // The fourth upload takes the slot that the last newcomer left. Now the four slots are held by
    // uploads past their heads, so the next client gets no answer, which reads as 0.
    uploads.push_back(startedUpload());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 4; }, 10'000));
    EXPECT_EQ(exchange(port(), request, client).status, 0);
    // The uploads must still be able to finish, which shows that no slot was taken from them.
    for (auto &socket : uploads) {
        socket->write(body);
        EXPECT_EQ(readAnswer(*socket).status, 200);
    }
}

TEST_F(LocalTransferServerTest, WritesUploadsOffTheNetworkThreadAndDropsCutOnes)
{
    // The first upload job waits at a gate that the test opens; the others run.
    auto gate = std::make_shared<std::promise<void>>();
    // Counts the jobs that have reached the gate. It is atomic because the jobs run on several
    // worker threads while the test reads it.
    auto parked = std::make_shared<std::atomic<int>>(0);
    TransferServer::Options server = quietServer();
    // fetch_add() returns the old value, so only the first job sees 0 and waits. The lambda owns
    // its copy of the future and of the counter, so it stays usable after the test has ended. If
    // the test returns early, the destroyed promise also ends the wait.
    server.beforeUploadJob = [open = gate->get_future().share(), parked] {
        if (parked->fetch_add(1) == 0)
            open.wait();
    };
    startService(server);
    // Just over 1 MiB, well above what is stored without a worker, so this upload reaches the
    // gate.
    const QByteArray content = localTransferServerPatterned(1024 * 1024 + 3);
    QTcpSocket whole;
    whole.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(whole.waitForConnected(10'000));
    whole.write(uploadRequest(code(), "whole.bin", content));
    // The whole upload must be the one at the gate before the second begins, or the cut upload
    // could be stopped there instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return parked->load() >= 1; }, 10'000));

    // While a worker holds the upload, the network thread answers others.
    EXPECT_EQ(exchange(port(), getRequest("/?session=" + codeBytes())).status, 200);
    QTcpSocket cut;
    cut.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(cut.waitForConnected(10'000));
    const QByteArray cutRequest = uploadRequest(code(), "cut.bin", localTransferServerPatterned(1024 * 1024, 1));
    cut.write(cutRequest.left(cutRequest.size() / 2));
    ASSERT_TRUE(cut.waitForBytesWritten(10'000));
    // The cut upload is being written on another worker; its client goes away.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return boxEntries().size() == 1 && boxEntries().first().startsWith(QLatin1String(".upload-")); },
        10'000));
    cut.abort();
    // The slot that remains belongs to the upload still waiting at the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->access().connectionCount() == 1; }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxEntries().isEmpty(); }, 10'000));

    // Opens the gate. The answer can come only now, and the file must hold the complete content
    // although its first job was held up.
    gate->set_value();
    EXPECT_EQ(readAnswer(whole).status, 200);
    EXPECT_EQ(fileBytes(boxFile(QStringLiteral("whole.bin"))), content);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxEntries() == QStringList {QStringLiteral("whole.bin")}; }, 10'000))
        << boxEntries().join(QLatin1Char(',')).toStdString();
}

TEST_F(LocalTransferServerTest, StoresASmallBodyAtItsEndAndALargeOneOnTheWorkers)
{
    auto jobs = std::make_shared<std::atomic<int>>(0);
    TransferServer::Options server = quietServer();
    server.beforeUploadJob = [jobs] { ++*jobs; };
    startService(server);
    // The sizes lie on either side of the limit for small bodies: 60,000 bytes must cause no
    // worker job and 200,000 bytes at least one.
    const struct
    {
        QByteArray name;
        qint64 size;
        bool onWorkers;
    } cases[] = {{"small.bin", 60'000, false}, {"large.bin", 200'000, true}};
    for (const auto &c : cases) {
        const int before = jobs->load();
        const QByteArray content = localTransferServerPatterned(c.size);
        const QByteArray request = uploadRequest(code(), c.name, content);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket.waitForConnected(10'000));
        // The body follows its head in a write of its own, as browsers send it.
        const qsizetype headEnd = request.indexOf("\r\n\r\n") + 4;
        socket.write(request.left(headEnd));
        ASSERT_TRUE(socket.waitForBytesWritten(10'000));
        socket.write(request.mid(headEnd));
        EXPECT_EQ(readAnswer(socket).status, 200) << c.name.constData();
        EXPECT_EQ(fileBytes(boxFile(QString::fromLatin1(c.name))), content) << c.name.constData();
        // The jobs are compared with the count before this upload, since the counter runs on
        // through both cases.
        EXPECT_EQ(jobs->load() > before, c.onWorkers) << c.name.constData();
    }
}

TEST_F(LocalTransferServerTest, ReceivedFilesReachTheListInOrderAFewNoticesAtATime)
{
    TransferServer::Options server = quietServer();
    // One hour between notices, so a timed notice cannot come during the test, and the second one
    // must be caused by stop().
    server.receivedNoticeMs = 3'600'000;
    startService(server);
    int notices = 0;
    QObject::connect(m_service.get(), &LocalTransferService::receivedFilesChanged, m_service.get(), [&] { ++notices; });
    EXPECT_EQ(exchange(port(), uploadRequest(code(), "a.txt", "a")).status, 200);
    // The first file after a quiet spell is told at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->receivedFiles().size() == 1; }, 10'000));
    EXPECT_EQ(exchange(port(), uploadRequest(code(), "b.txt", "b")).status, 200);
    EXPECT_EQ(exchange(port(), uploadRequest(code(), "c.txt", "c")).status, 200);
    // Delivers whatever has already been queued for this thread. Without it a count of 1 could
    // just mean that the notice had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_service->receivedFiles().size(), 1);
    // The others wait for the next notice, which stopping sends.
    m_service->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->receivedFiles().size() == 3; }, 10'000));
    EXPECT_EQ(m_service->receivedFiles(),
        (QStringList {
            boxFile(QStringLiteral("a.txt")), boxFile(QStringLiteral("b.txt")), boxFile(QStringLiteral("c.txt"))}));
    // The first notice carried a.txt, and the second carried b.txt and c.txt together.
    EXPECT_EQ(notices, 2);
}

TEST_F(LocalTransferServerTest, DownloadsKeepNamesAndBytes)
{
    startService();
    const QByteArray chinese = "中文内容";
    putFile(QStringLiteral("中文.txt"), chinese);
    putFile(QStringLiteral("zero.bin"), QByteArray());
    putFile(QStringLiteral(".hidden"), "secret");
    QDir(m_service->directoryPath()).mkdir(QStringLiteral("folder"));
    ASSERT_TRUE(QFile::link(boxFile(QStringLiteral("zero.bin")), boxFile(QStringLiteral("link.bin"))));

    QNetworkAccessManager manager;
    // The two-argument arg() fills both places in one pass, so percent escapes in the encoded
    // name, such as %96, are not read as place markers.
    QNetworkReply *reply = manager.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/download?name=%2&session=%3")
                 .arg(port())
                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("中文.txt"))), code()))));
    ASSERT_TRUE(waitForReply(reply));
    EXPECT_EQ(reply->rawHeader("Content-Disposition"), "attachment; filename*=UTF-8''%E4%B8%AD%E6%96%87%2Etxt");
    EXPECT_EQ(reply->readAll(), chinese);
    reply->deleteLater();

    const Answer zero = exchange(port(), getRequest("/download?name=zero.bin&session=" + codeBytes()));
    EXPECT_EQ(zero.status, 200);
    EXPECT_EQ(zero.header("Content-Length"), "0");
    EXPECT_TRUE(zero.body.isEmpty());
    // Each of these names gets the same 404, whether it names something present or not: the hidden
    // file, the folder and the link do exist. The encoded names become a slash, a step up to a
    // parent folder and a zero byte after decoding.
    for (const char *name : {".hidden", "folder", "link.bin", "a%2Fb", "%2E%2E%2Fetc", "", "zero.bin%00"}) {
        EXPECT_EQ(
            exchange(port(), getRequest("/download?name=" + QByteArray(name) + "&session=" + codeBytes())).status, 404)
            << name;
    }
    // The path must match as a whole; a longer one that merely begins with /download is unknown.
    EXPECT_EQ(exchange(port(), getRequest("/downloadx?name=zero.bin&session=" + codeBytes())).status, 404);
}

TEST_F(LocalTransferServerTest, KeepsItsCodeAcrossStopAndStart)
{
    startService();
    const QString first = code();
    // A second start() while the service runs must leave it running, and the check of the code
    // further down covers this call as well.
    m_service->start();
    EXPECT_TRUE(m_service->isRunning());
    m_service->stop();
    EXPECT_FALSE(m_service->isRunning());
    EXPECT_TRUE(m_service->serverURLString().isEmpty());
    m_service->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service->isRunning(); }, 10'000));
    EXPECT_EQ(code(), first);
    // The port is asked for again because the system may choose another one for the new start,
    // while the code must stay the same.
    EXPECT_TRUE(m_service->serverURLString().endsWith(QStringLiteral(":%1/?session=%2").arg(port()).arg(first)));
    EXPECT_EQ(exchange(port(), getRequest("/?session=" + first.toLatin1())).status, 200);

    LocalTransferService::Options options;
    options.port = 0;
    options.holdPower = false;
    // A second service over the same root must not share the first one's code or folder, even
    // while both run.
    LocalTransferService other(FileExportService(m_root.path()), options);
    other.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isRunning(); }, 10'000));
    EXPECT_NE(other.sessionCode(), first);
    EXPECT_NE(other.directoryPath(), m_service->directoryPath());
}

TEST_F(LocalTransferServerTest, GivesUpAfterRetryingAPortInUse)
{
    QTcpServer holder;
    // The listener stays open for the whole test, so each attempt on its port has to fail.
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    // Declared before the service and so destroyed after it, since the service waits on this
    // clock.
    ManualClock pauses;
    LocalTransferService::Options options;
    options.port = holder.serverPort();
    options.holdPower = false;
    options.clock = &pauses;
    LocalTransferService service(FileExportService(m_root.path()), options);
    // Each failed listen waits its pause before the next; the pauses pass as the test waits.
    const auto retryPaused = [&] { return pauses.pendingCount() > 0; };
    service.start();
    EXPECT_TRUE(service.isStarting());
    // The clock moves only when a pause is pending, by one pause at a time, so each retry really
    // takes place. The loop ends when the service gives up and is no longer starting.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (retryPaused())
                pauses.advance(LocalTransferService::retryDelayMs);
            return !service.isStarting();
        },
        20'000));
    EXPECT_FALSE(service.isRunning());
    ASSERT_TRUE(service.error().has_value());
    EXPECT_FALSE(service.error()->errorDescription().isEmpty());

    // Stopping during a retry wait ends the retries; a new start clears the message.
    service.start();
    EXPECT_FALSE(service.error().has_value());
    // The stop has to come during a pause, so the test first waits until one is pending.
    ASSERT_TRUE(QTest::qWaitFor(retryPaused, 20'000));
    service.stop();
    EXPECT_FALSE(service.isStarting());
    // Lets the time of the dropped retry pass. Nothing may be pending afterwards, and the service
    // must not start again by itself.
    pauses.advance(LocalTransferService::retryDelayMs);
    EXPECT_EQ(pauses.pendingCount(), 0);
    EXPECT_FALSE(service.isStarting());
    EXPECT_FALSE(service.isRunning());
}

} // namespace
