// The text encoding engine over real files, checked against ICU's and glibc's own converters.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/textencoding/TextEncodingService.h"
#include "platform/text/TextCodec.h"

namespace {

using E = SupportedEncoding;

const QString chinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95"); // four CJK ideographs

// Sources and results live in separate temporary folders, so outputs() sees nothing but what the
// service wrote.
class TextEncoding : public ::testing::Test
{
protected:
    QTemporaryDir files;
    QTemporaryDir exports;
    // Must stay below the exports member: members are initialised in the order of declaration and
    // this one reads its path.
    TextEncodingService service {FileExportService(exports.path())};

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Includes hidden files, so an unfinished output under a dot name would be noticed as well.
    QStringList outputs() const { return QDir(exports.path()).entryList(QDir::Files | QDir::Hidden); }
    // A file that cannot be opened reads as empty, so it shows up as a mismatch wherever content
    // is expected.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Turns a thrown ProcessingError into its kind so that it can be compared. When nothing is thrown,
// the test is already marked as failed and the returned kind is a mere filler. Other exceptions
// pass through to the test framework.
ProcessingError::Kind textEncodingServiceFailureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProcessingError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no ProcessingError";
    return ProcessingError::Kind::noInput;
}

// Runs an external converter as an independent reference. There are three outcomes: no value when
// the program is not installed, so that the caller can skip; the marker "<failed>" when it times
// out, crashes or exits with an error, which then fails the comparison; otherwise its standard
// output.
std::optional<QByteArray> runConverter(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Signals the end of the input. The converter reads until then, and without it would keep
    // waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray("<failed>");
    return process.readAllStandardOutput();
}

} // namespace

TEST_F(TextEncoding, DetectionOfBytesAndOfTheWholeFileAgree)
{
    // Entries with an explicit length either contain zero bytes, which would end a plain C string
    // early, or spell out their size for clarity of the count. Empty and plain ASCII input count
    // as UTF-8.
    const struct
    {
        const char *name;
        QByteArray bytes;
        E expected;
    } cases[] = {
        {"utf16le-mark", QByteArray("\xFF\xFE\x41\x00", 4), E::utf16LE},
        {"utf16be-mark", QByteArray("\xFE\xFF\x00\x41", 4), E::utf16BE},
        {"ascii", "plain text\n", E::utf8},
        {"empty", "", E::utf8},
        {"utf8-chinese", chinese.toUtf8(), E::utf8},
        {"gb-only", *TextCodec::encode(chinese, "gb18030"), E::gb18030},
        // 0x81 is undefined in code page 1252, so nothing before the fallback takes it.
        {"81-20", "\x81\x20", E::gb18030},
        {"nothing-accepts", QByteArray("\x80\xFF\xFF\x81", 4), E::gb18030},
        {"latin1-accents", "caf\xE9 na\xEFve", E::windows1252},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextEncodingService::detectEncoding(c.bytes), c.expected);
        // The same bytes go through the in-memory and the file detector. Both must give the
        // expected answer, so a change to one needs the same change in the other.
        EXPECT_EQ(TextEncodingService::detectFileEncoding(write(QString::fromLatin1(c.name), c.bytes)), c.expected);
    }
    // A multi-chunk file whose fault sits in the last chunk is judged on every byte.
    QByteArray big = QByteArray(TextEncodingService::chunkBytes * 2 + 5, 'a') + "\xE4\xB8";
    // Two full chunks and five more letters are plain ASCII, followed by two bytes of an
    // unfinished three-byte character. A detector that stopped after the first chunk would see
    // valid UTF-8 and disagree with the in-memory one.
    EXPECT_EQ(TextEncodingService::detectFileEncoding(write(QStringLiteral("big"), big)),
        TextEncodingService::detectEncoding(big));
    // A missing file and a folder give no encoding at all. They must not end in the fallback
    // encoding that undecodable bytes get.
    EXPECT_EQ(TextEncodingService::detectFileEncoding(files.filePath(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(TextEncodingService::detectFileEncoding(files.path()), std::nullopt);
}

TEST_F(TextEncoding, UTF16WalkRejectsOddLengthsAndUnpairedSurrogates)
{
    const struct
    {
        const char *name;
        QByteArray littleEndian;
        bool decodes;
    } cases[] = {
        {"odd length", QByteArray("\x41\x00\x42", 3), false},
        {"high surrogate last", QByteArray("\x41\x00\x3D\xD8", 4), false},
        {"lone low surrogate", QByteArray("\x00\xDE\x41\x00", 4), false},
        {"valid pair", QByteArray("\x3D\xD8\x00\xDE", 4), true},
        {"empty", QByteArray(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextEncodingService::decodeStrict(c.littleEndian, E::utf16LE).has_value(), c.decodes);
        QByteArray bigEndian = c.littleEndian;
        // Derives the big-endian twin by swapping the two bytes of each unit. With an odd length
        // the last byte has no partner and stays in place: for three bytes only the first two are
        // swapped.
        for (qsizetype i = 0; i + 1 < bigEndian.size(); i += 2)
            std::swap(bigEndian[i], bigEndian[i + 1]);
        EXPECT_EQ(TextEncodingService::decodeStrict(bigEndian, E::utf16BE).has_value(), c.decodes);
    }
}

TEST_F(TextEncoding, SamplesCutInsideACharacterAndTheirVerdicts)
{
    // 2,047 bytes of "a" then a three-byte character: the 2,048th byte starts it.
    const QByteArray cut = QByteArray(2047, 'a') + chinese.toUtf8();
    // The sample window ends after the first byte of a character, but the file goes on. The
    // incomplete end must be forgiven, so UTF-8 is still offered.
    const auto cutSamples = TextEncodingService::generateSamples(write(QStringLiteral("cut.txt"), cut));
    EXPECT_TRUE(std::any_of(
        cutSamples.cbegin(), cutSamples.cend(), [](const EncodingSample &s) { return s.encoding == E::utf8; }));
    // A shorter file that ends the same way has no character to wait for.
    const QByteArray shortCut = QByteArray(100, 'a') + chinese.toUtf8().left(1);
    // Here 101 bytes are the whole file and the unfinished character is its real end. That is a
    // genuine fault, and UTF-8 must not be offered.
    const auto shortSamples = TextEncodingService::generateSamples(write(QStringLiteral("short.txt"), shortCut));
    EXPECT_FALSE(std::any_of(
        shortSamples.cbegin(), shortSamples.cend(), [](const EncodingSample &s) { return s.encoding == E::utf8; }));

    // The verdict is about looking like Chinese text, not about being decodable. "Hello, world"
    // decodes without fault and is still not marked likely, and a replacement character or a run
    // of question marks spoils even Chinese text.
    const struct
    {
        const char *name;
        QString text;
        bool likely;
    } verdicts[] = {
        {"english", QStringLiteral("Hello, world"), false},
        {"replacement", chinese + QChar(0xFFFD), false},
        {"question marks", chinese + QStringLiteral("???"), false},
        {"chinese", chinese + QStringLiteral("\nline"), true},
    };
    for (const auto &v : verdicts) {
        SCOPED_TRACE(v.name);
        const auto samples = TextEncodingService::samplesOf(v.text.toUtf8(), false);
        const auto utf8 = std::find_if(
            samples.cbegin(), samples.cend(), [](const EncodingSample &s) { return s.encoding == E::utf8; });
        // A fatal check, because the iterator is dereferenced right after it.
        ASSERT_NE(utf8, samples.cend());
        EXPECT_EQ(utf8->isLikelyValid, v.likely);
        // Line breaks must not reach the sample. The last case is the one that contains one.
        EXPECT_FALSE(utf8->sampleText.contains(QLatin1Char('\n')));
    }
    EXPECT_TRUE(TextEncodingService::generateSamples(write(QStringLiteral("empty.txt"), {})).isEmpty());
    // Forty user-perceived characters: a letter with a combining mark counts once.
    const QString combined = QString(50, QLatin1Char('x')).replace(0, 1, QStringLiteral("e\u0301"));
    // The text has 51 UTF-16 units but 50 perceived characters, since the first letter carries a
    // combining mark. Forty of them are 2 + 39 = 41 units. Calling value(1) yields an empty sample
    // when there is no second one, so the check fails cleanly instead of reading out of range.
    EXPECT_EQ(TextEncodingService::samplesOf(combined.toUtf8(), false).value(1).sampleText.size(), 41);
}

TEST_F(TextEncoding, UTF8ChineseIsRecommendedAsUTF8AndGBKAsGB18030)
{
    // These UTF-8 bytes are valid GB 18030 too and read there as other ideographs.
    const QByteArray utf8 = (chinese + QStringLiteral(" line\n") + chinese).toUtf8();
    const auto samples = TextEncodingService::samplesOf(utf8, false);
    // Both read as Chinese; the clean UTF-8 start wins over the earlier GB 18030 sample.
    ASSERT_EQ(samples.value(0).encoding, E::gb18030);
    EXPECT_TRUE(samples.value(0).isLikelyValid);
    // The recommendation is not simply the first likely sample: GB 18030 stands first in the list
    // and is likely too, yet UTF-8 is chosen. That is why the raw bytes are passed along with the
    // samples.
    EXPECT_EQ(TextEncodingService::recommendedEncoding(samples, utf8, false), E::utf8);
    const QByteArray gbk = *TextCodec::encode(chinese, "gb18030");
    EXPECT_EQ(
        TextEncodingService::recommendedEncoding(TextEncodingService::samplesOf(gbk, false), gbk, false), E::gb18030);
    const QByteArray english("just english");
    // English text gives no recommendation, although it can be read in several encodings.
    EXPECT_EQ(TextEncodingService::recommendedEncoding(TextEncodingService::samplesOf(english, false), english, false),
        std::nullopt);
}

TEST_F(TextEncoding, ChunkBoundariesInsideCharactersConvertWithoutLoss)
{
    // Three-byte characters after one ASCII byte: every 64 KiB boundary splits one.
    const QString text = QStringLiteral("a") + chinese.repeated(TextEncodingService::chunkBytes / 4);
    // There are 65,536 ideographs of three bytes after the "a", 196,609 bytes in all. The chunk
    // boundary at byte 131,072, for example, lies one byte into a character, because 131,071 is 3
    // × 43,690 + 1. The decoder has to carry that byte over to the next chunk.
    const QString utf8 = service.convert(write(QStringLiteral("u8.txt"), text.toUtf8()), E::utf8, E::gb18030);
    EXPECT_EQ(TextCodec::decode(read(utf8), "gb18030"), text);
    // A surrogate pair split by the boundary: 65,534 bytes of units, then the pair.
    const QString astral
        = QString(TextEncodingService::chunkBytes / 2 - 1, QLatin1Char('b')) + QStringLiteral("\U0001F600 end");
    // Copies the units in the machine's own byte order, which matches the little-endian label on a
    // little-endian host. The 32,767 letters take 65,534 bytes, so the first half of the pair
    // fills the chunk and the second half opens the next one.
    QByteArray utf16(reinterpret_cast<const char *>(astral.utf16()), astral.size() * 2);
    const QString fromUTF16 = service.convert(write(QStringLiteral("u16.txt"), utf16), E::utf16LE, E::utf8);
    EXPECT_EQ(read(fromUTF16), astral.toUtf8());
}

TEST_F(TextEncoding, FailedConversionsLeaveNoFile)
{
    // The expected kind tells which side failed: unreadableFile when the source bytes do not
    // decode, unableToWrite when the target encoding lacks a character. In the first case the odd
    // byte lies just past a full chunk, so the first chunk decodes without complaint and the fault
    // appears only afterwards.
    const struct
    {
        const char *name;
        QByteArray bytes;
        E from;
        E to;
        ProcessingError::Kind expected;
    } cases[] = {
        {"odd utf16", QByteArray(TextEncodingService::chunkBytes + 1, 'a'), E::utf16LE, E::utf8,
            ProcessingError::Kind::unreadableFile},
        {"chinese to 1252", chinese.toUtf8(), E::utf8, E::windows1252, ProcessingError::Kind::unableToWrite},
        {"zero width space to big5", QStringLiteral("a\u200Bb").toUtf8(), E::utf8, E::big5,
            ProcessingError::Kind::unableToWrite},
        {"byte order mark to big5", QStringLiteral("\uFEFFab").toUtf8(), E::utf8, E::big5,
            ProcessingError::Kind::unableToWrite},
        {"broken utf8", QByteArray("ok\xC3(", 4), E::utf8, E::gb18030, ProcessingError::Kind::unreadableFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(textEncodingServiceFailureOf([&] { service.convert(path, c.from, c.to); }), c.expected);
        // Checked after each case, so a leftover is reported with the conversion that produced it.
        EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(TextEncoding, OutputNamesCarryTheTargetAndKeepTheExtension)
{
    // The identifier is passed in, which makes the whole name predictable.
    const QString uuid = QStringLiteral("0F0E0D0C-0B0A-0908-0706-050403020100");
    EXPECT_EQ(TextEncodingService::outputName(QStringLiteral("notes.txt"), E::gb18030, uuid),
        QStringLiteral("notes-GBK - GB18030 (") + QString::fromUtf8("\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87")
            + QStringLiteral(")-") + uuid + QStringLiteral(".txt"));
    EXPECT_EQ(TextEncodingService::outputName(QStringLiteral("data.csv"), E::utf8, uuid),
        QStringLiteral("data-UTF-8-") + uuid + QStringLiteral(".csv"));
    // A name without an extension gets ".txt"; one that has an extension keeps it.
    EXPECT_EQ(TextEncodingService::outputName(QStringLiteral("README"), E::utf8, uuid),
        QStringLiteral("README-UTF-8-") + uuid + QStringLiteral(".txt"));
    const QString longName
        = TextEncodingService::outputName(chinese.repeated(40) + QStringLiteral(".txt"), E::big5, uuid);
    // The stem alone takes 160 × 3 = 480 bytes in UTF-8, while common file systems allow 255 bytes
    // per name. The limit counts bytes, not characters. It is the stem that gets shortened; the
    // identifier and the extension must survive whole.
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(uuid + QStringLiteral(".txt")));
    // A real conversion lands under such a name.
    const QString written = service.convert(write(QStringLiteral("data.csv"), "a,b\n"), E::utf8, E::gb18030);
    EXPECT_TRUE(written.endsWith(QStringLiteral(".csv")));
    EXPECT_EQ(outputs(), QStringList {QFileInfo(written).fileName()});
}

TEST_F(TextEncoding, PreviewReadsWhenItsCutSplitsACharacter)
{
    // Reading previewBytes bytes takes in just the first byte of the character at the end. That
    // incomplete end must not make the preview fail, and the result is then cut to the 1,000
    // characters asked for.
    const QByteArray bytes = QByteArray(TextEncodingService::previewBytes - 1, 'a') + chinese.toUtf8();
    const QString preview = TextEncodingService::readPreview(write(QStringLiteral("p.txt"), bytes), E::utf8, 1000);
    EXPECT_EQ(preview, QString(1000, QLatin1Char('a')));
    const QString small = write(QStringLiteral("small.txt"), chinese.toUtf8());
    EXPECT_EQ(TextEncodingService::readPreview(small, E::utf8, 2), chinese.left(2));
    const QString undefinedIn1252 = write(QStringLiteral("c1.txt"), "ab\x81");
    // A byte that the encoding does not define is an error and is not shown as a replacement
    // character, even in a preview.
    EXPECT_EQ(
        textEncodingServiceFailureOf([&] { TextEncodingService::readPreview(undefinedIn1252, E::windows1252, 10); }),
        ProcessingError::Kind::unreadableFile);
    EXPECT_EQ(textEncodingServiceFailureOf(
                  [&] { TextEncodingService::readPreview(files.filePath(QStringLiteral("none")), E::utf8, 10); }),
        ProcessingError::Kind::unreadableFile);
}

TEST_F(TextEncoding, BytesMatchUconvInBothDirections)
{
    // The ranges are code points with both ends included. They may contain characters that the
    // encoding lacks, which the loop below filters out.
    const struct
    {
        const char *name;
        QList<std::pair<char32_t, char32_t>> ranges;
    } corpora[] = {
        {"gb18030", {{0x20, 0x7E}, {0x4E00, 0x9FA5}, {0x3000, 0x30FF}, {0xA0, 0x2FF}}},
        {"Big5", {{0x20, 0x7E}, {0x4E00, 0x9FA5}, {0x3000, 0x303F}}},
        {"Shift_JIS", {{0x20, 0x7E}, {0x3040, 0x30FF}, {0x4E00, 0x9FA5}}},
        {"EUC-KR", {{0x20, 0x7E}, {0xAC00, 0xD7A3}, {0x4E00, 0x9FA5}}},
    };
    for (const auto &corpus : corpora) {
        SCOPED_TRACE(corpus.name);
        QString text;
        for (const auto &[first, last] : corpus.ranges) {
            for (char32_t c = first; c <= last; ++c) {
                const QString one = QString::fromUcs4(&c, 1);
                // Keeps what our own encoder accepts, one code point at a time. The encoder would
                // otherwise refuse the whole text because of a single character it cannot
                // represent.
                if (TextCodec::encode(one, corpus.name))
                    text += one;
            }
        }
        // Guards the comparisons: if the encoder refused nearly everything, both sides would agree
        // on almost nothing and the test would still pass.
        ASSERT_GT(text.size(), 100);
        const QByteArray ours = *TextCodec::encode(text, corpus.name);
        const QString name = QString::fromLatin1(corpus.name);
        // The stop callback makes uconv give up on a character it cannot map instead of writing a
        // substitute. A disagreement about what is representable therefore appears as "<failed>".
        const auto theirs = runConverter(QStringLiteral("uconv"),
            {QStringLiteral("--callback"), QStringLiteral("stop"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                QStringLiteral("-t"), name},
            text.toUtf8());
        if (!theirs)
            GTEST_SKIP() << "uconv is not installed";
        EXPECT_TRUE(*theirs == ours);
        // The way back starts from our own bytes, so both decoders read identical input and are
        // compared as UTF-8.
        const auto back = runConverter(QStringLiteral("uconv"),
            {QStringLiteral("--callback"), QStringLiteral("stop"), QStringLiteral("-f"), name, QStringLiteral("-t"),
                QStringLiteral("UTF-8")},
            ours);
        EXPECT_TRUE(back == TextCodec::decode(ours, corpus.name)->toUtf8());
    }
}

TEST_F(TextEncoding, StreamingChunksAgreeWithTheHoldBackRule)
{
    // The rule spelled out: decode the pending bytes, else without up to 8 trailing bytes.
    const auto literal = [](const QList<QByteArray> &chunks, E encoding) -> std::optional<QString> {
        QByteArray pending;
        QString text;
        // One extra round after the last chunk stands for the end of input, where nothing new is
        // added and nothing may be held back any more.
        for (qsizetype i = 0; i <= chunks.size(); ++i) {
            const bool atEnd = i == chunks.size();
            if (!atEnd)
                pending += chunks[i];
            if (pending.isEmpty())
                break;
            // At least one byte must decode in each round, hence the size less one: nine pending
            // bytes allow eight to be held, three allow two. At the end the allowance is zero, so
            // an unfinished character becomes a failure.
            const qsizetype holdable = atEnd ? 0 : std::min<qsizetype>(8, pending.size() - 1);
            bool decoded = false;
            // Tries the smallest hold first, so that as much as possible is decoded now. What is
            // held stays at the front of pending and is completed by the next chunk.
            for (qsizetype held = 0; held <= holdable && !decoded; ++held) {
                if (const auto part
                    = TextEncodingService::decodeStrict(pending.left(pending.size() - held), encoding)) {
                    text += *part;
                    pending.remove(0, pending.size() - held);
                    decoded = true;
                }
            }
            if (!decoded)
                return std::nullopt;
        }
        return text;
    };
    const QString text = chinese + QStringLiteral(" mixed ascii ") + QString::fromUtf8("\xE3\x81\x82\xE3\x81\x84");
    // A fixed seed repeats the same cuts and faults on each run, so a failure can be reproduced.
    QRandomGenerator random(20261217);
    for (const E encoding : {E::utf8, E::gb18030, E::big5, E::shiftJIS}) {
        QString representable;
        // Leaves out the characters that this encoding cannot represent. Going unit by unit works
        // because the text contains no surrogate pairs.
        for (const QChar character : text)
            if (TextCodec::encode(QString(character), SupportedEncodings::codecName(encoding)))
                representable += character;
        const QByteArray bytes
            = *TextCodec::encode(representable.repeated(20), SupportedEncodings::codecName(encoding));
        for (int round = 0; round < 30; ++round) {
            QByteArray source = bytes;
            // Rounds 2, 5, 8 and so on get one damaged byte, which makes 10 of the 30. The decoder
            // has to agree with the rule about failures as well as about text.
            if (round % 3 == 2)
                source[random.bounded(source.size())] = char(0xFF); // a fault somewhere
            QList<QByteArray> chunks;
            for (qsizetype at = 0; at < source.size();) {
                // Real chunks are 64 KiB: never shorter than the bytes that may be held back.
                const qsizetype length = 9 + random.bounded(40);
                // Pieces are 9 to 48 bytes long. The last may be shorter, as mid() stops at the
                // end of the source.
                chunks.append(source.mid(at, length));
                at += length;
            }
            // A new decoder for each round, because it carries held bytes from one feed to the
            // next.
            TextEncodingService::ChunkDecoder decoder(encoding);
            QString streamed;
            bool ok = true;
            // The last call feeds an empty chunk with the end flag set, which forces a decision on
            // the bytes still held. The loop stops at the first refusal.
            for (qsizetype i = 0; i <= chunks.size() && ok; ++i)
                ok = decoder.feed(i < chunks.size() ? chunks[i] : QByteArray(), i == chunks.size(), streamed);
            const auto expected = literal(chunks, encoding);
            SCOPED_TRACE(round);
            EXPECT_EQ(ok, expected.has_value());
            // Texts are compared only when both sides succeeded; what was decoded before a failure
            // is not part of the agreement.
            if (ok && expected) {
                EXPECT_EQ(streamed, *expected);
            }
        }
    }
}

TEST_F(TextEncoding, IconvMadeFilesRoundTrip)
{
    const QByteArray original = (chinese + QStringLiteral("\nsecond line ") + chinese).toUtf8();
    // The file comes from a converter that shares no code with the service, so an error common to
    // our own encoder and decoder could not hide here.
    const auto gbk = runConverter(QStringLiteral("iconv"),
        {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("GBK")}, original);
    if (!gbk)
        GTEST_SKIP() << "iconv is not installed";
    const QString gbkPath = write(QStringLiteral("gbk.txt"), *gbk);
    EXPECT_EQ(TextEncodingService::detectFileEncoding(gbkPath), E::gb18030);
    // The comparison is made on bytes, so the line break and the repeated text must come back
    // exactly as well.
    EXPECT_EQ(read(service.convert(gbkPath, E::gb18030, E::utf8)), original);
    // Traditional characters, which Big5 has.
    const QByteArray traditional = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xB8\xAC\xE8\xA9\xA6 ok\n").toUtf8();
    const QString big5 = service.convert(write(QStringLiteral("u.txt"), traditional), E::utf8, E::big5);
    // The bytes written as Big5 are read back by iconv, not by our own decoder. The tool is known
    // to be installed, since the test would have been skipped above.
    EXPECT_EQ(
        runConverter(QStringLiteral("iconv"),
            {QStringLiteral("-f"), QStringLiteral("BIG5"), QStringLiteral("-t"), QStringLiteral("UTF-8")}, read(big5)),
        traditional);
}
