/*
 * Runs the hashing engine on files built for each test and checks the digests, the byte counts,
 * the progress calls and the errors it throws. Progress arrives through a callback that the tests
 * record, so the number, order and values of the calls can be checked after the run. Pasted text
 * is then matched against fixed digests without reading a file. Each test that reads files makes
 * its own temporary folder, so none depends on what another left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <thread>
#include <tuple>
#include <vector>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/filehash/FileHashService.h"
#include "platform/crypto/FileDigests.h"

namespace {

// The progress tests count one call per block of this size, so their file sizes and expected call
// counts have to change together with the engine's chunk size.
constexpr qint64 mebibyte = 1024 * 1024;

// One recorded callback. The fields stand in the order of the callback's arguments, because the
// tests fill them by position with {f, r, s}.
struct ProgressCall
{
    double fraction;
    qint64 bytesRead;
    qint64 reportedSize;
};

// The file closes when the function returns, so the bytes are on disk before a caller passes the
// path to the engine. A failed open or write is recorded as a test failure, but the path still
// comes back.
QString fileHashServiceWriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

// The pattern repeats every 251 bytes, which does not divide 1 MiB: 1048576 % 251 is 149, so the
// second chunk starts at another point of the pattern than the first. A chunk that is skipped,
// repeated or swapped therefore changes the digest.
QByteArray fileHashServicePatterned(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) % 251);
    return bytes;
}

// Digests of zero bytes, given by position: MD5, SHA-1, SHA-256, SHA-512, then the file size. The
// digits are lower case, as the engine has to return them.
const FileHashResult emptyInput {QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
    QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"),
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"),
    QStringLiteral("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                   "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"),
    0};

// Digests of the three bytes "abc" without a line end. The comparison test builds its inputs from
// these values as well.
const FileHashResult abcInput {QStringLiteral("900150983cd24fb0d6963f7d28e17f72"),
    QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"),
    QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
    QStringLiteral("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                   "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"),
    3};

} // namespace

TEST(FileHashServiceTest, KnownVectorsOfEmptyAndAbc)
{
    QTemporaryDir dir;
    std::vector<ProgressCall> calls;
    const FileHashService service;
    const auto record = [&calls](double f, qint64 r, qint64 s) { calls.push_back({f, r, s}); };

    // Both runs with a callback record into the same vector, which is not cleared, so the check
    // for no calls has to stand between them.
    EXPECT_EQ(service.computeHashes(fileHashServiceWriteFile(dir, QStringLiteral("empty"), {}), record), emptyInput);
    EXPECT_TRUE(calls.empty()) << "an empty file reports no progress";
    EXPECT_EQ(service.computeHashes(fileHashServiceWriteFile(dir, QStringLiteral("abc.txt"), "abc"), record), abcInput);
    // Stops the test here if the count is wrong, since the next lines index the first element.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].fraction, 1.0);
    EXPECT_EQ(calls[0].bytesRead, 3);
    EXPECT_EQ(service.computeHashes(dir.filePath(QStringLiteral("abc.txt"))), abcInput) << "no callback, same digests";
}

TEST(FileHashServiceTest, ThreeMebibytesReportOnePerChunk)
{
    QTemporaryDir dir;
    const QByteArray bytes = fileHashServicePatterned(3 * mebibyte);
    const QString path = fileHashServiceWriteFile(dir, QStringLiteral("three.bin"), bytes);
    std::vector<ProgressCall> calls;
    const FileHashResult result = FileHashService().computeHashes(path, [&calls](double f, qint64 r, qint64 s) {
        calls.push_back({f, r, s});
    });

    ASSERT_EQ(calls.size(), 3u);
    // Bytes read divided by the size: 1048576 / 3145728 is one third. The size is an exact
    // multiple of the chunk, so the last call is already at 1.0 and no extra call follows for the
    // end of the file.
    const std::vector<std::tuple<double, qint64>> expected {{1.0 / 3.0, 1048576}, {2.0 / 3.0, 2097152}, {1.0, 3145728}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_DOUBLE_EQ(calls[i].fraction, std::get<0>(expected[i]));
        EXPECT_EQ(calls[i].bytesRead, std::get<1>(expected[i]));
        EXPECT_EQ(calls[i].reportedSize, 3 * mebibyte);
    }
    EXPECT_EQ(result.fileSize, 3 * mebibyte);
    // The chunked digest equals a one-shot digest of the same bytes.
    EXPECT_EQ(result.sha256, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(result.md5, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
}

// The file starts at 1.5 MiB and gains 2 MiB while it is read. The calls come after 1, 2, 3 and
// 3.5 MiB, yet the reported size stays at the 1.5 MiB seen at the start.
TEST(FileHashServiceTest, AFileGrowingDuringTheRunStaysAtOneAndCountsWhatWasRead)
{
    QTemporaryDir dir;
    const QString path = fileHashServiceWriteFile(
        dir, QStringLiteral("growing.bin"), fileHashServicePatterned(mebibyte + mebibyte / 2));
    std::vector<ProgressCall> calls;
    const FileHashResult result = FileHashService().computeHashes(path, [&](double f, qint64 r, qint64 s) {
        calls.push_back({f, r, s});
        // Appends on the first call only. Appending on each call would add 2 MiB for every 1 MiB
        // read, and the run would never reach the end.
        if (calls.size() == 1) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(fileHashServicePatterned(2 * mebibyte));
        }
    });

    ASSERT_EQ(calls.size(), 4u);
    EXPECT_DOUBLE_EQ(calls[0].fraction, 1.0 / 1.5);
    // From the second call on, more was read than the reported size, for example 2 / 1.5, and the
    // fraction is capped at 1.0.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_DOUBLE_EQ(calls[i].fraction, 1.0);
    EXPECT_EQ(calls.back().bytesRead, 3 * mebibyte + mebibyte / 2);
    EXPECT_EQ(calls.back().reportedSize, mebibyte + mebibyte / 2);
    EXPECT_EQ(result.fileSize, 3 * mebibyte + mebibyte / 2);
}

TEST(FileHashServiceTest, AReportedSizeOfZeroWithContentHashesInFullWithoutProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    // A named pipe reports size zero although bytes come out of it, which leaves no total to
    // measure progress against.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The odd 123 bytes make the last block a partial one.
    const QByteArray bytes = fileHashServicePatterned(mebibyte + 123);
    // Opening a pipe for writing blocks until a reader opens it, and the data is larger than a
    // pipe buffers, so the writer needs its own thread.
    std::thread writer([&] {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    });
    int calls = 0;
    const FileHashResult result = FileHashService().computeHashes(path, [&calls](double, qint64, qint64) { ++calls; });
    // The writer uses path and bytes by reference, and a thread that is destroyed unjoined ends
    // the program.
    writer.join();

    EXPECT_EQ(calls, 0);
    // The size in the result counts the bytes read, not the zero that the pipe reported.
    EXPECT_EQ(result.fileSize, bytes.size());
    EXPECT_EQ(result.sha1, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    EXPECT_EQ(result.sha512, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toHex()));
}

TEST(FileHashServiceTest, FoldersAndMissingFilesFailWithoutAResult)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        // Has to throw; the next line is reached only when it does not. An exception of another
        // type passes the handler and fails the test too.
        FileHashService().computeHashes(folder);
        FAIL() << "a folder must not hash";
    } catch (const FileDigestError &error) {
        EXPECT_EQ(error.errorCode(), EISDIR);
    }

    const QString missing = dir.filePath(QStringLiteral("gone.txt"));
    try {
        FileHashService().computeHashes(missing);
        FAIL() << "a missing file must not hash";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(missing));
    }

    const QString locked = fileHashServiceWriteFile(dir, QStringLiteral("locked.txt"), "secret");
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    // Root may read a file without any permission bits, so the check makes sense only for other
    // users.
    if (::geteuid() != 0) {
        EXPECT_THROW(FileHashService().computeHashes(locked), FileDigestError);
    }
}

TEST(FileHashServiceTest, ComparisonTrimsAndLowerCasesButMatchesWholeDigestsOnly)
{
    const FileHashService service;
    const QString sha256 = abcInput.sha256;
    // Each row pairs a pasted text with its expected outcome, where {} means no match. White space
    // around the text goes, including U+0085 and U+2028, but a space inside the digest breaks it.
    // A digest followed by a file name needs two spaces or a space and an asterisk; one space
    // alone does not match. A leading backslash is accepted before a digest or a tag, and a tagged
    // name may itself contain parentheses.
    const struct
    {
        QString input;
        HashComparisonResult expected;
    } cases[] {
        {sha256.toUpper(), {true, HashAlgorithm::sha256}},
        {QStringLiteral("  ") + abcInput.md5 + QStringLiteral(" \n"), {true, HashAlgorithm::md5}},
        {abcInput.sha512 + QStringLiteral("\n"), {true, HashAlgorithm::sha512}},
        {abcInput.sha1, {true, HashAlgorithm::sha1}},
        {QStringLiteral("\t") + abcInput.sha1 + QChar(0x85) + QChar(0x2028), {true, HashAlgorithm::sha1}},
        {sha256.left(10) + QStringLiteral(" ") + sha256.mid(10), {}},
        {sha256.left(20), {}},
        {QStringLiteral("sha256:") + sha256, {}},
        {QString(), {}},
        {QStringLiteral("   \n\t"), {}},
        // Checksum lines as the standard tools write them, text and binary mode.
        {sha256 + QStringLiteral("  abc.txt\n"), {true, HashAlgorithm::sha256}},
        {abcInput.md5 + QStringLiteral(" *abc.iso"), {true, HashAlgorithm::md5}},
        {QStringLiteral("\\") + abcInput.sha1 + QStringLiteral("  a\\nb.txt"), {true, HashAlgorithm::sha1}},
        {sha256.left(20) + QStringLiteral("  abc.txt"), {}},
        {sha256 + QStringLiteral(" abc.txt"), {}},
        // The tagged lines of --tag; the tag must name the digest's own algorithm.
        {QStringLiteral("SHA256 (abc.txt) = ") + sha256 + QStringLiteral("\n"), {true, HashAlgorithm::sha256}},
        {QStringLiteral("MD5 (a (1).txt) = ") + abcInput.md5, {true, HashAlgorithm::md5}},
        {QStringLiteral("\\SHA512 (a\\nb.txt) = ") + abcInput.sha512, {true, HashAlgorithm::sha512}},
        {QStringLiteral("MD5 (abc.txt) = ") + sha256, {}},
        {QStringLiteral("SHA256 (abc.txt) = ") + sha256.left(60), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(service.compare(c.input, abcInput), c.expected) << c.input.toStdString();
}

TEST(FileHashServiceTest, AlgorithmRawValuesAreExactAndOrdered)
{
    QStringList names;
    for (const HashAlgorithm algorithm : HashAlgorithms::allCases()) {
        names << HashAlgorithms::rawValue(algorithm);
        // Each name has to lead back to the algorithm it came from; the list comparison below then
        // fixes the spelling and the order.
        EXPECT_EQ(HashAlgorithms::fromRawValue(names.last()), algorithm);
    }
    EXPECT_EQ(names,
        QStringList(
            {QStringLiteral("MD5"), QStringLiteral("SHA-1"), QStringLiteral("SHA-256"), QStringLiteral("SHA-512")}));
    // The lookup is exact in case and hyphen, although the comparison above accepts SHA256 as a
    // tag.
    EXPECT_EQ(HashAlgorithms::fromRawValue(QStringLiteral("sha-256")), std::nullopt);
    EXPECT_EQ(HashAlgorithms::fromRawValue(QStringLiteral("SHA256")), std::nullopt);
}
