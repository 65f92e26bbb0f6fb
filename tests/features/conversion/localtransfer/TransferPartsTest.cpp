/*
 * Runs the parts behind a local file transfer against real temporary folders and a hand-driven
 * clock, without opening a network connection. The share box decides which names may be used and
 * where files land, and an upload object streams a multipart body into that box and gives it a
 * free name. Session access holds the current code and limits heads, connections and wrong
 * guesses, while the HTTP and page helpers are checked as plain functions from input to output.
 * Tests that touch the disk build their own box folder inside a temporary root, so that files can
 * also be placed outside the box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/localtransfer/TransferError.h"
#include "features/conversion/localtransfer/TransferHttp.h"
#include "features/conversion/localtransfer/TransferPage.h"
#include "features/conversion/localtransfer/TransferSessionAccess.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "features/conversion/localtransfer/TransferUpload.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/ManualClock.h"

namespace {

// Opening with WriteOnly replaces an existing file, and the QFile destructor closes it, so the
// bytes are on disk when the caller goes on. A failed ASSERT returns from this helper only; the
// calling test records the failure but continues.
void transferPartsWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The box is a subfolder of the temporary root, which leaves room beside it for files that must
// stay out of reach. QTemporaryDir deletes the whole tree when the fixture is destroyed.
struct BoxFixture
{
    QTemporaryDir root;
    // This initializer reads root, so root has to stay declared above it: members are initialised
    // in declaration order.
    QString boxPath = root.filePath(QStringLiteral("box"));
    std::unique_ptr<TransferShareBox> box;

    BoxFixture()
    {
        // The folder is created before the box object is given its path.
        QDir().mkpath(boxPath);
        box = std::make_unique<TransferShareBox>(boxPath);
    }

    QStringList allEntries() const
    {
        // Hidden is needed to see staging files, whose names start with a dot, and System also
        // brings in broken links. Sorting by name lets the tests compare against a literal list.
        // Subfolders are not listed.
        return QDir(boxPath).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST(TransferShareBox, NameGuardAcceptsOnlyPlainNamesDirectlyInTheBox)
{
    // Two real files and two links give the guard something to resolve: one link leads out of the
    // box, the other to a file within it.
    BoxFixture fixture;
    transferPartsWriteFile(fixture.root.filePath(QStringLiteral("outside.txt")), "secret");
    transferPartsWriteFile(fixture.boxPath + QStringLiteral("/inside.txt"), "inside");
    ASSERT_TRUE(QFile::link(
        fixture.root.filePath(QStringLiteral("outside.txt")), fixture.boxPath + QStringLiteral("/out-link.txt")));
    ASSERT_TRUE(
        QFile::link(fixture.boxPath + QStringLiteral("/inside.txt"), fixture.boxPath + QStringLiteral("/in-link.txt")));

    // A name need not exist to be accepted, as report.pdf shows. The length limit counts UTF-8
    // bytes, not characters: U+4E2D takes three bytes, so 85 of them make 255 and pass, while 86
    // make 258 and fail. U+202E is the right-to-left override, which would make the name display
    // with a different ending from its real one.
    const struct
    {
        QString name;
        bool accepted;
    } cases[] = {
        {QString(), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QStringLiteral("evil") + QChar(0x202E) + QStringLiteral("txt.exe"), false},
        {QStringLiteral("tab\there"), false},
        {QString(256, QLatin1Char('n')), false},
        {QString(85, QChar(0x4E2D)), true},  // 255 UTF-8 bytes
        {QString(86, QChar(0x4E2D)), false}, // 258 UTF-8 bytes
        {QStringLiteral("out-link.txt"), false},
        {QStringLiteral("in-link.txt"), true},
        {QStringLiteral("report.pdf"), true},
        {QStringLiteral("a&<b>.txt"), true},
        {QStringLiteral("中文.txt"), true},
    };
    for (const auto &c : cases) {
        const auto url = fixture.box->safeFileURL(c.name);
        EXPECT_EQ(url.has_value(), c.accepted) << c.name.left(40).toStdString();
        if (url) {
            // An accepted name must come back unchanged as the last path component, so the guard
            // refuses bad names and does not rewrite them.
            EXPECT_EQ(QFileInfo(*url).fileName(), c.name);
        }
    }
    // A link is never opened for download, even one pointing inside the box.
    EXPECT_FALSE(fixture.box->openForDownload(QStringLiteral("in-link.txt")));
    // For this link both gates agree, whereas in-link.txt passes the name guard and is stopped
    // only when it is opened.
    EXPECT_FALSE(fixture.box->openForDownload(QStringLiteral("out-link.txt")));
    EXPECT_TRUE(fixture.box->openForDownload(QStringLiteral("inside.txt")));
}

TEST(TransferShareBox, FreeNamesKeepTheLastExtension)
{
    // The number is an attempt counter: zero gives the wanted name itself, and higher values put "
    // (n)" before the extension.
    EXPECT_EQ(TransferShareBox::freeName(QStringLiteral("report.pdf"), 0), QStringLiteral("report.pdf"));
    EXPECT_EQ(TransferShareBox::freeName(QStringLiteral("report.pdf"), 1), QStringLiteral("report (1).pdf"));
    // Only the part after the last dot counts as the extension, so ".tar" stays with the stem.
    EXPECT_EQ(TransferShareBox::freeName(QStringLiteral("archive.tar.gz"), 1), QStringLiteral("archive.tar (1).gz"));
    EXPECT_EQ(TransferShareBox::freeName(QStringLiteral("notes"), 2), QStringLiteral("notes (2)"));

    // A name at the byte limit gives way in its stem; an over-long extension counts as stem.
    const struct
    {
        // First row: 251 + 4 bytes fill the limit of 255, so the 4-byte " (1)" costs the stem four
        // letters and leaves 247. Second row: " (12)" takes 5 bytes and leaves 250, which holds 83
        // whole three-byte characters (249 bytes); no character is split. Third row: the
        // 253-letter ending is cut like a stem, 2 + 249 + 4 = 255.
        QString wanted;
        int n;
        QString expected;
    } longNames[] = {
        {QString(251, QLatin1Char('n')) + QStringLiteral(".txt"), 1,
            QString(247, QLatin1Char('n')) + QStringLiteral(" (1).txt")},
        {QString(85, QChar(0x4E2D)), 12, QString(83, QChar(0x4E2D)) + QStringLiteral(" (12)")},
        {QStringLiteral("a.") + QString(253, QLatin1Char('e')), 1,
            QStringLiteral("a.") + QString(249, QLatin1Char('e')) + QStringLiteral(" (1)")},
    };
    for (const auto &c : longNames) {
        const QString name = TransferShareBox::freeName(c.wanted, c.n);
        EXPECT_EQ(name, c.expected) << name.toStdString();
        // Measured after conversion to UTF-8, because QString::size() would count a three-byte
        // character as one.
        EXPECT_LE(name.toUtf8().size(), TransferShareBox::maximumNameBytes);
    }
}

TEST(TransferShareBox, ListsOnlyVisibleRegularFiles)
{
    BoxFixture fixture;
    EXPECT_TRUE(fixture.box->listFiles().isEmpty());
    // The name goes into the listing raw, markup characters included; escaping happens when the
    // page is built.
    transferPartsWriteFile(fixture.boxPath + QStringLiteral("/a&<b>.txt"), "12345");
    transferPartsWriteFile(fixture.boxPath + QStringLiteral("/.hidden"), "x");
    transferPartsWriteFile(fixture.root.filePath(QStringLiteral("outside.txt")), "x");
    QDir(fixture.boxPath).mkdir(QStringLiteral("folder"));
    ASSERT_TRUE(QFile::link(
        fixture.root.filePath(QStringLiteral("outside.txt")), fixture.boxPath + QStringLiteral("/link.txt")));
    const auto files = fixture.box->listFiles();
    // The dot file, the folder, the link and the file outside the box must all be missing. ASSERT
    // is used because files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("a&<b>.txt"));
    EXPECT_EQ(files[0].size, 5);
}

TEST(TransferShareBox, CopyIntoSessionRefusesFoldersLinksAndCancelledCopies)
{
    BoxFixture fixture;
    const QString source = fixture.root.filePath(QStringLiteral("notes.txt"));
    transferPartsWriteFile(source, "notes");
    const QString link = fixture.root.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(source, link));

    // A default token is not cancelled, so this copy runs to its end. Repeating it finds notes.txt
    // taken and moves on to the next free name instead of overwriting.
    EXPECT_EQ(
        fixture.box->copyIntoSession(source, CancellationToken()), fixture.boxPath + QStringLiteral("/notes.txt"));
    EXPECT_EQ(
        fixture.box->copyIntoSession(source, CancellationToken()), fixture.boxPath + QStringLiteral("/notes (1).txt"));
    // A folder and a link to a perfectly readable file are refused with the same error kind, so a
    // link is judged by itself and not by its target.
    for (const QString &refused : {fixture.root.path(), link}) {
        try {
            fixture.box->copyIntoSession(refused, CancellationToken());
            // Reached only if the copy did not throw; without it an accepted source would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << refused.toStdString();
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile);
        }
    }
    CancellationToken cancelled;
    cancelled.cancel();
    // Cancellation has its own exception type, so callers can tell it from a file that could not
    // be read.
    EXPECT_THROW(fixture.box->copyIntoSession(source, cancelled), CancellationError);
    // Only the two successful copies remain, so neither the refusals nor the cancelled copy left a
    // partial file. "notes (1).txt" sorts first because a space comes before a dot.
    EXPECT_EQ(fixture.allEntries(), (QStringList {QStringLiteral("notes (1).txt"), QStringLiteral("notes.txt")}));
}

TEST(TransferUpload, WritesThePartStraightIntoItsStagingFileWhateverTheChunks)
{
    auto fixture = std::make_shared<BoxFixture>();
    // The aliasing constructor points at the box but shares ownership of the whole fixture, so the
    // temporary folder lives as long as anything that holds this pointer.
    const std::shared_ptr<const TransferShareBox> box(fixture, fixture->box.get());
    QByteArray content;
    // Since 251 is prime, the bytes run through all values from 0 to 250, including CR, LF and the
    // dash, so parts of a delimiter turn up within the content.
    for (int i = 0; i < 200'000; ++i)
        content += char(i * 7 % 251);
    content += "\r\n--b--"; // looks like the delimiter but is content
    // The false ending is followed directly by the real one. A parser that stopped at the first
    // match would lose the last 7 of the 200,007 content bytes.
    const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n" + content
        + "\r\n--b--\r\n";
    // One byte at a time splits every header and delimiter, 7 shifts the splits around, 65,536
    // needs four feeds, and the last value delivers everything in one.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(65'536), body.size()}) {
        TransferUpload upload(box, "multipart/form-data; boundary=b", body.size());
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            upload.feed(body.mid(at, chunk));
            // Only the staging file is on disk while the body arrives, never a second copy.
            if (at == body.size() / 2) {
                // The body is 70 + 200,007 + 9 = 200,086 bytes, so its midpoint is 100,043. That
                // is a multiple of neither 7 nor 65,536, so this check runs in the one-byte pass.
                const QStringList entries = fixture->allEntries();
                ASSERT_EQ(entries.size(), 1);
                EXPECT_TRUE(entries.first().startsWith(QLatin1String(".upload-")));
            }
        }
        // The final name exists only from here on: finish() checks the ending and returns the name
        // the file was given in the box.
        const QString name = upload.finish();
        QFile landed(fixture->boxPath + QLatin1Char('/') + name);
        ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
        EXPECT_EQ(landed.readAll(), content) << chunk;
        // Frees f.bin for the next chunk size and leaves the box empty for the check at the end of
        // the test.
        landed.remove();
    }

    // Refusals leave nothing behind.
    const struct
    {
        // The label is printed on failure, since the bodies look alike. Each one breaks a single
        // rule about the opening, the name, the head or the ending.
        const char *label;
        QByteArray body;
    } refused[] = {
        {"wrong opening", "--c\r\nContent-Disposition: form-data; filename=\"f\"\r\n\r\nx\r\n--b--\r\n"},
        {"no name", "--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--\r\n"},
        {"hidden name", "--b\r\nContent-Disposition: form-data; filename=\".x\"\r\n\r\nx\r\n--b--\r\n"},
        {"wrong end", "--b\r\nContent-Disposition: form-data; filename=\"f\"\r\n\r\nx\r\n--c--\r\n"},
        {"no head end", "--b\r\nContent-Disposition: form-data; filename=\"f\"\r\n"},
        {"name not UTF-8", "--b\r\nContent-Disposition: form-data; filename=\"\xff\"\r\n\r\nx\r\n--b--\r\n"},
        {"name in another field", "--b\r\nX-Disposition: filename=\"f\"\r\n\r\nx\r\n--b--\r\n"},
    };
    // The whole life of an upload sits inside the expectation, so a refusal may come from the
    // constructor, feed() or finish(). The unwinding destroys the upload, which must take its
    // staging data with it.
    for (const auto &c : refused) {
        EXPECT_THROW(
            {
                TransferUpload upload(box, "multipart/form-data; boundary=b", c.body.size());
                upload.feed(c.body);
                upload.finish();
            },
            TransferError)
            << c.label;
    }
    // These three fail in the constructor, before any byte of a body: an empty boundary, another
    // media type, and no boundary at all.
    EXPECT_THROW(TransferUpload(box, "multipart/form-data; boundary=", 10), TransferError);
    EXPECT_THROW(TransferUpload(box, "text/plain; boundary=b", 10), TransferError);
    EXPECT_THROW(TransferUpload(box, "multipart/form-data", 10), TransferError);
    // One check covers all refusals above; the names found are joined into the message to show
    // which one left something.
    EXPECT_TRUE(fixture->allEntries().isEmpty()) << fixture->allEntries().join(QLatin1Char(',')).toStdString();
}

TEST(TransferUpload, TypeParametersInAnyCaseAndAQuotedBoundary)
{
    auto fixture = std::make_shared<BoxFixture>();
    const std::shared_ptr<const TransferShareBox> box(fixture, fixture->box.get());
    // The bytes e4 b8 ad are the UTF-8 form of U+4E2D. The field name is in lower case here,
    // unlike in the other upload tests.
    const QByteArray body
        = "--a;b\r\ncontent-disposition: form-data; filename=\"\xe4\xb8\xad.txt\"\r\n\r\nhi\r\n--a;b--\r\n";
    TransferUpload upload(box, " Multipart/Form-Data ; charset=utf-8; BOUNDARY=\"a", body.size());
    // The boundary ends at the next ";": this one is "a", so the body's opening is wrong.
    EXPECT_THROW(upload.feed(body), TransferError);
    const QByteArray plain
        = "--a\r\ncontent-disposition: form-data; filename=\"\xe4\xb8\xad.txt\"\r\n\r\nhi\r\n--a--\r\n";
    // Spaces around the type, mixed case, an unrelated charset parameter and quotes around the
    // boundary are all tolerated; the delimiter in the body is then plain "--a".
    TransferUpload quoted(box, " Multipart/Form-Data ; charset=utf-8; BOUNDARY=\"a\"", plain.size());
    quoted.feed(plain);
    EXPECT_EQ(quoted.finish(), QStringLiteral("\u4e2d.txt"));
}

TEST(TransferUpload, ASmallBodyShowsOnlyWhenPlacedUnderAFreeName)
{
    auto fixture = std::make_shared<BoxFixture>();
    const std::shared_ptr<const TransferShareBox> box(fixture, fixture->box.get());
    // Occupies the wanted name, so the upload has to settle for the next free one.
    transferPartsWriteFile(fixture->boxPath + QStringLiteral("/f.bin"), "taken");
    const QByteArray content(1000, 'c');
    const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n" + content
        + "\r\n--b--\r\n";
    const QStringList before {QStringLiteral("f.bin")};
    {
        // Dropped half-way: nothing was ever in the box.
        TransferUpload upload(box, "multipart/form-data; boundary=b", body.size());
        // The body is 1,079 bytes, so 539 are fed. Unlike in the large upload above, no staging
        // entry shows up in the box at this point.
        upload.feed(body.left(body.size() / 2));
        EXPECT_EQ(fixture->allEntries(), before);
    }
    // Leaving the scope destroyed the unfinished upload, and the box still holds just the earlier
    // file.
    EXPECT_EQ(fixture->allEntries(), before);

    TransferUpload upload(box, "multipart/form-data; boundary=b", body.size());
    upload.feed(body.left(body.size() / 2));
    EXPECT_EQ(fixture->allEntries(), before);
    upload.feed(body.mid(body.size() / 2));
    // The free name is chosen with the same numbering as freeName(), and the earlier f.bin is not
    // overwritten.
    EXPECT_EQ(upload.finish(), QStringLiteral("f (1).bin"));
    QFile landed(fixture->boxPath + QStringLiteral("/f (1).bin"));
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), content);
    // Masks out the two read bits and expects none set: received files are not readable by the
    // group or by others.
    EXPECT_EQ(landed.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(fixture->allEntries(), (QStringList {QStringLiteral("f (1).bin"), QStringLiteral("f.bin")}));
}

TEST(TransferSessionAccess, CodesUseTheAlphabetOnly)
{
    // The digits and the letters without I, L, O and U make 32 symbols, so eight of them allow
    // 2^40 codes.
    const QRegularExpression pattern(QStringLiteral("^[0-9A-HJKMNP-TV-Z]{8}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = TransferSessionAccess::newCode();
        EXPECT_TRUE(pattern.match(code).hasMatch()) << code.toStdString();
        seen.insert(code);
    }
    // With that many possible codes, even one repeat in 200 is very unlikely; the loose bound
    // still catches a generator that keeps returning the same few.
    EXPECT_GT(seen.size(), 190);
    EXPECT_TRUE(TransferSessionAccess::codesEqual(QStringLiteral("ABCD1234"), QStringLiteral("ABCD1234")));
    EXPECT_FALSE(TransferSessionAccess::codesEqual(QStringLiteral("ABCD1234"), QStringLiteral("ABCD1235")));
    // Codes of different length, including an empty one, compare as unequal.
    EXPECT_FALSE(TransferSessionAccess::codesEqual(QStringLiteral("ABCD1234"), QStringLiteral("ABCD123")));
    EXPECT_FALSE(TransferSessionAccess::codesEqual(QStringLiteral("ABCD1234"), QString()));
}

TEST(TransferSessionAccess, KeepsItsCodeAcrossSuspendAndCancelsOutsideItsLock)
{
    ManualClock clock;
    TransferSessionAccess access(clock);
    QList<quint64> cancelled;
    // The callback reaches back into the same object, so connections must be removed and the lock
    // released before it runs. The zero count checks the first, and returning at all checks the
    // second.
    access.setCanceller([&](const QList<quint64> &ids) {
        EXPECT_EQ(access.connectionCount(), 0); // would deadlock if called under the lock
        cancelled += ids;
    });
    // Before begin() there is no code, and an empty one from the client must not count as a match.
    EXPECT_FALSE(access.registerConnection(1, QString(), QHostAddress::LocalHost));
    access.begin();
    const QString code = access.currentToken();
    EXPECT_TRUE(access.registerConnection(1, code, QHostAddress::LocalHost));
    EXPECT_FALSE(access.registerConnection(2, QStringLiteral("WRONG000"), QHostAddress::LocalHost));
    // A second begin() keeps the code, so links already handed out go on working, but drops the
    // open connections. Only id 1 is reported, because id 2 was never admitted.
    access.begin();
    EXPECT_EQ(access.currentToken(), code);
    EXPECT_EQ(cancelled, QList<quint64> {1});
    access.clear();
    EXPECT_TRUE(access.currentToken().isEmpty());
}

TEST(TransferSessionAccess, AdmitsSixteenConnectionsAndFourPerPeer)
{
    TransferSessionAccess access;
    access.begin();
    const QString code = access.currentToken();
    quint64 id = 0;
    // Four peers with four connections each fill all sixteen places, with ids 1 to 16.
    for (int peer = 0; peer < 4; ++peer) {
        const QHostAddress address(QStringLiteral("192.168.1.%1").arg(peer + 1));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(access.registerConnection(++id, code, address));
    }
    // This peer has no connection yet, so only the total can refuse it.
    EXPECT_FALSE(access.registerConnection(++id, code, QHostAddress(QStringLiteral("192.168.1.99"))));
    access.unregisterConnection(3);
    EXPECT_FALSE(access.registerConnection(++id, code, QHostAddress(QStringLiteral("192.168.1.2"))));
    EXPECT_TRUE(access.registerConnection(++id, code, QHostAddress(QStringLiteral("192.168.1.99"))));
}

TEST(TransferSessionAccess, ExpiresOnlyConnectionsIdleForMoreThanAMinute)
{
    ManualClock clock;
    clock.advance(1'000);
    TransferSessionAccess access(clock);
    access.begin();
    const QString code = access.currentToken();
    ASSERT_TRUE(access.registerConnection(1, code, QHostAddress(QStringLiteral("10.0.0.1"))));
    ASSERT_TRUE(access.registerConnection(2, code, QHostAddress(QStringLiteral("10.0.0.2"))));
    clock.advance(30'000);
    // Restarts the idle time of connection 2 at 31,000; connection 1 still counts from its
    // registration at 1,000.
    access.touch(2);
    clock.advance(30'000);
    // At 61,000 connection 1 has been idle for exactly 60,000 ms, which is still allowed. One
    // millisecond more expires it.
    EXPECT_TRUE(access.expireIdleConnections().isEmpty());
    clock.advance(1);
    EXPECT_EQ(access.expireIdleConnections(), QList<quint64> {1});
    clock.advance(30'000);
    // At 91,001 connection 2 has been idle for 60,001 ms. Id 1 is not listed again, so expiring a
    // connection also removes it.
    EXPECT_EQ(access.expireIdleConnections(), QList<quint64> {2});
}

TEST(TransferSessionAccess, ThrottlesOnlyTheNetworkThatGuessed)
{
    ManualClock clock;
    TransferSessionAccess access(clock);
    const QHostAddress guesser(QStringLiteral("2001:db8:0:7::1"));
    // Nineteen denials at time zero stay below the threshold; the twentieth starts the throttling.
    for (int i = 0; i < 19; ++i) {
        EXPECT_FALSE(access.isThrottled(guesser));
        access.recordDeniedAttempt(guesser);
    }
    clock.advance(59'000);
    EXPECT_FALSE(access.isThrottled(guesser));
    // Another address of the same /64 counts as the same client.
    access.recordDeniedAttempt(QHostAddress(QStringLiteral("2001:db8:0:7:ffff::2")));
    EXPECT_TRUE(access.isThrottled(guesser));
    // The next /64, an IPv4 host and the loopback address keep their access while the guesser is
    // held back.
    for (const char *other : {"2001:db8:0:8::1", "192.168.1.20", "::1"})
        EXPECT_FALSE(access.isThrottled(QHostAddress(QString::fromLatin1(other)))) << other;
    // At 60,001 the first nineteen denials are over a minute old. The block lifts although the
    // twentieth is only 1,001 ms old.
    clock.advance(1'001);
    EXPECT_FALSE(access.isThrottled(guesser));

    const QHostAddress ipv4(QStringLiteral("192.168.1.7"));
    // Addresses mapped into IPv6 must be counted as the IPv4 address they carry. Taken as IPv6
    // they would all fall into one /64, and one guesser would block every IPv4 client. Plain IPv4
    // addresses are counted one by one, as the neighbour .8 shows.
    for (int i = 0; i < 20; ++i)
        access.recordDeniedAttempt(QHostAddress(QStringLiteral("::ffff:192.168.1.7")));
    EXPECT_TRUE(access.isThrottled(ipv4));
    EXPECT_FALSE(access.isThrottled(QHostAddress(QStringLiteral("192.168.1.8"))));
}

TEST(TransferSessionAccess, UnprovenHeadsWaitInAPoolOfTheirOwn)
{
    TransferSessionAccess access;
    // A head is a connection whose request head has not been proven yet. It needs a started
    // session and the right code even to wait.
    EXPECT_FALSE(access.admitHead(1, QString(), QHostAddress::LocalHost).admitted);
    access.begin();
    const QString code = access.currentToken();
    EXPECT_FALSE(access.admitHead(1, QStringLiteral("WRONG000"), QHostAddress::LocalHost).admitted);

    // Four heads per network; a /64 is one network.
    quint64 id = 0;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(access.admitHead(++id, code, QHostAddress(QStringLiteral("fd00:1:2:3::%1").arg(i + 1))).admitted);
    // The pool still has room, so it is the limit per network that refuses id 5.
    EXPECT_FALSE(access.admitHead(++id, code, QHostAddress(QStringLiteral("fd00:1:2:3::99"))).admitted);
    for (int peer = 0; peer < 3; ++peer) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(access.admitHead(++id, code, QHostAddress(QStringLiteral("10.0.0.%1").arg(peer + 1))).admitted);
    }
    // 4 + 3 × 4 heads, with ids 1 to 4 and 6 to 17. Waiting heads do not use up connection places.
    EXPECT_EQ(access.headCount(), TransferSessionAccess::maximumHeads);
    EXPECT_EQ(access.connectionCount(), 0);

    // A full pool makes room for a newcomer by pushing out the oldest head.
    const TransferSessionAccess::HeadAdmission owner = access.admitHead(++id, code, QHostAddress::LocalHost);
    EXPECT_TRUE(owner.admitted);
    // The newcomer is id 18 and the oldest head is id 1. The count stays at the maximum because
    // one leaves as one enters.
    EXPECT_EQ(owner.evicted, QList<quint64> {1});
    EXPECT_EQ(access.headCount(), TransferSessionAccess::maximumHeads);

    // A proven head leaves the pool for an admitted slot; a wrong code leaves it for nothing.
    EXPECT_TRUE(access.registerConnection(id, code, QHostAddress::LocalHost));
    EXPECT_FALSE(
        access.registerConnection(2, QStringLiteral("WRONG000"), QHostAddress(QStringLiteral("fd00:1:2:3::2"))));
    // Id 18 became a connection and id 2 was dropped for its wrong code, so two heads are gone but
    // only one connection was gained.
    EXPECT_EQ(access.headCount(), TransferSessionAccess::maximumHeads - 2);
    EXPECT_EQ(access.connectionCount(), 1);
    // Unregistering also works for an id that is still waiting as a head.
    access.unregisterConnection(3);
    EXPECT_EQ(access.headCount(), TransferSessionAccess::maximumHeads - 3);
}

TEST(TransferHttp, FieldsAndLengths)
{
    // Packs the tolerated oddities into one head: two spaces after the method, a tab and spaces
    // around a value, and a last field with nothing after its colon.
    const QByteArray head = "POST  /upload?session=A HTTP/1.1\r\nHost: x\r\nContent-Length:\t 12 \r\nX-Empty:";
    const TransferHttp::Head parsed = TransferHttp::parseHead(head);
    EXPECT_EQ(parsed.method, "POST");
    EXPECT_EQ(parsed.target, "/upload?session=A");
    EXPECT_EQ(parsed.version, "HTTP/1.1");
    EXPECT_EQ(parsed.field("content-length"), QByteArrayView("12"));
    // A field that is present but empty gives an empty value, while an absent one gives no value.
    EXPECT_EQ(parsed.field("x-empty"), QByteArrayView(""));
    EXPECT_FALSE(parsed.field("transfer-encoding"));
    // Refused are a Host repeated in another case, a line without a colon, request lines with two
    // or four parts, and a byte outside ASCII in the target.
    for (const char *refused : {"GET / HTTP/1.1\r\nHost: a\r\nAccept: *\r\nhost: a", "GET / HTTP/1.1\r\nno colon",
             "GET /\r\nHost: a", "GET / HTTP/1.1 extra", "GET /\xff HTTP/1.1"})
        EXPECT_THROW(TransferHttp::parseHead(refused), TransferError) << refused;
    const struct
    {
        // HTTP/1.1 stays open unless told to close, and HTTP/1.0 closes unless told to stay open.
        // The option is looked up within a comma-separated list, in any case.
        const char *head;
        bool keepsAlive;
    } persistence[] = {{"GET / HTTP/1.1", true}, {"GET / HTTP/1.1\r\nConnection: Keep-Alive, CLOSE", false},
        {"GET / HTTP/1.0", false}, {"GET / HTTP/1.0\r\nConnection: te, keep-alive", true}};
    for (const auto &c : persistence)
        EXPECT_EQ(TransferHttp::clientKeepsAlive(TransferHttp::parseHead(c.head)), c.keepsAlive) << c.head;

    const struct
    {
        // The largest accepted length is 2^30 bytes, or 1 GiB; one more is refused. Signs, letters
        // and an empty value are refused too, not read as zero.
        const char *value;
        std::optional<qint64> length;
    } lengths[] = {{"0", 0}, {"1073741824", 1073741824}, {"1073741825", std::nullopt}, {"-1", std::nullopt},
        {"+5", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto &c : lengths)
        EXPECT_EQ(TransferHttp::contentLength(c.value), c.length) << c.value;

    EXPECT_EQ(TransferHttp::htmlEscape(QStringLiteral("a&<b>\"'")), QStringLiteral("a&amp;&lt;b&gt;&quot;&#39;"));
    QByteArray buffer = "GET / HTTP/1.1\r\nHost: x\r\n\r";
    EXPECT_EQ(TransferHttp::findHeadEnd(buffer, 0), -1);
    // The blank line that ends a head is four bytes long, so up to three of them may already have
    // arrived. Backing up three from 26 resumes at 23, just where the sequence starts; resuming at
    // 26 would miss it.
    const qsizetype resume = buffer.size() - 3;
    buffer += "\n";
    EXPECT_EQ(TransferHttp::findHeadEnd(buffer, resume), 23);
}

TEST(TransferHttp, TargetsDecodeAsAUrlParserDecodesThem)
{
    // Plain targets are split here, the rest by QUrl: both must give what QUrl gives.
    const char *targets[]
        = {"/", "/upload?session=AB12CD34", "/download?name=%E4%B8%AD%E6%96%87%2Etxt&session=AB12CD34",
            "/download?session=X&name=a%26b%3Dc.txt&name=second", "/download?name=&session", "/a%2Fb/../c?x=1&&y",
            "/index.html?", "/download?name=a+b%20c.txt", "/download?name=%FF", "/download?name=%4",
            "//host/upload?session=A", "http://host/upload?session=A", "/p%C3%A4th?k%C3%A9y=v%C3%A4lue#fragment"};
    for (const char *text : targets) {
        // The expected values come from QUrl itself, so the table needs only inputs and also
        // covers broken escapes such as %4.
        const QUrl url(QString::fromUtf8(text));
        const TransferHttp::Target target = TransferHttp::parseTarget(text);
        EXPECT_EQ(target.valid, url.isValid()) << text;
        EXPECT_EQ(target.hasQuery, url.hasQuery()) << text;
        EXPECT_EQ(target.path, url.path()) << text;
        const QUrlQuery query(url);
        for (const QString &name : {QStringLiteral("session"), QStringLiteral("name"), QStringLiteral("x"),
                 QStringLiteral("y"), QStringLiteral("k\u00e9y")}) {
            // An item without a value is reported like a missing one, so "?name=" gives nothing.
            // For a repeated name the first value wins, and a plus sign stays a plus sign.
            const QString expected = query.queryItemValue(name, QUrl::FullyDecoded);
            EXPECT_EQ(TransferHttp::queryValue(target, name),
                query.hasQueryItem(name) && !expected.isEmpty() ? std::optional(expected) : std::nullopt)
                << text << " " << name.toStdString();
        }
    }
    EXPECT_EQ(TransferHttp::sessionValue("/upload?session=AB12CD34"), QStringLiteral("AB12CD34"));
    EXPECT_EQ(TransferHttp::sessionValue("/upload"), std::nullopt);
}

TEST(TransferPage, ScriptLiteralsAndLinkNames)
{
    // The slash is escaped because an HTML parser ends a script at its closing tag even inside a
    // string literal.
    EXPECT_EQ(TransferPage::jsonString(QStringLiteral("\"</script>")), QStringLiteral("\"\\\"<\\/script>\""));
    EXPECT_EQ(TransferPage::jsonString(QStringLiteral("a\\b\n")), QStringLiteral("\"a\\\\b\\n\""));
    // The dot is encoded as well, although a URL would allow it plain.
    EXPECT_EQ(TransferPage::percentEncodedName(QStringLiteral("中文.txt")), QStringLiteral("%E4%B8%AD%E6%96%87%2Etxt"));
    // An unencoded "&" would end the name parameter and start another one.
    EXPECT_EQ(TransferPage::percentEncodedName(QStringLiteral("a&<b>.txt")), QStringLiteral("a%26%3Cb%3E%2Etxt"));
}

TEST(TransferPage, ListsEscapedNamesOrTheEmptyTip)
{
    const QString empty = QString::fromUtf8(TransferPage::document({}, QStringLiteral("ABCD1234")));
    // Counting the opening of list items shows that the tip is the only entry.
    EXPECT_EQ(empty.count(QStringLiteral("<li ")), 1);
    EXPECT_TRUE(empty.contains(QStringLiteral("<li class='empty-tip'>")));
    EXPECT_TRUE(empty.contains(QStringLiteral("'/upload?session=ABCD1234'")));
    // 507 is the HTTP status for insufficient storage; the script turns it into a message the
    // sender can understand.
    EXPECT_TRUE(
        empty.contains(QStringLiteral("request.status === 507 ? \"Not enough space on the computer for this file.\"")));

    const QString page
        = QString::fromUtf8(TransferPage::document({{QStringLiteral("a&<b>.txt"), 5}}, QStringLiteral("ABCD1234")));
    // The same name needs two treatments: HTML escaping where it is shown as text, and
    // percent-encoding in the link, whose own "&" must then be written as an entity.
    EXPECT_TRUE(page.contains(QStringLiteral("<span class=\"file-name\">a&amp;&lt;b&gt;.txt</span>")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"/download?name=a%26%3Cb%3E%2Etxt&amp;session=ABCD1234\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("a&<b>")));
    // An empty inline icon keeps browsers from asking the server for a favicon.
    EXPECT_TRUE(page.contains(QStringLiteral("<link rel=\"icon\" href=\"data:,\">")));
    EXPECT_FALSE(page.contains(QStringLiteral("http://")) || page.contains(QStringLiteral("https://")));
}
