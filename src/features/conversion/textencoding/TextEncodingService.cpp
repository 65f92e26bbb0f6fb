/*
 * Reads text files in a given or guessed encoding and writes converted copies. Samples and
 * previews load only the start of a file, decode it strictly while allowing for a character cut at
 * the end, and trim the text to whole graphemes. Detection tries several encodings in a fixed
 * order and takes the first that accepts the bytes. Conversion streams the whole file in chunks
 * through a decoder and an encoder into a temporary file, which is committed only after the last
 * chunk is written and closed.
 */
#include "features/conversion/textencoding/TextEncodingService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/text/TextCodec.h"

namespace {

// The order decides the answer, as the first encoding that accepts the bytes wins. The bytes E4 BD
// A0 are valid in UTF-8 and in Windows-1252 alike; UTF-8 is found because it comes first.
// Windows-1252 accepts nearly anything, so placed earlier it would hide those after it.
constexpr std::array<SupportedEncoding, 5> detectionOrder = {SupportedEncoding::utf8, SupportedEncoding::gb18030,
    SupportedEncoding::big5, SupportedEncoding::shiftJIS, SupportedEncoding::windows1252};
// The order in which samples are listed, and so the order of preference in recommendedEncoding()
// once UTF-8 is ruled out.
constexpr std::array<SupportedEncoding, 5> sampleOrder = {SupportedEncoding::gb18030, SupportedEncoding::utf8,
    SupportedEncoding::big5, SupportedEncoding::shiftJIS, SupportedEncoding::windows1252};

bool isUTF16(SupportedEncoding encoding)
{
    return encoding == SupportedEncoding::utf16LE || encoding == SupportedEncoding::utf16BE;
}

// Only regular files are opened: a FIFO or a device would block or never end.
bool openRegular(QFile &file)
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

// Walks the 16-bit units by their high byte, which comes second in little endian. The mask 0xFC
// folds D8 to DB into D8 and DC to DF into DC, so two comparisons cover both surrogate ranges. An
// odd last byte is not looked at; decodeStrict() rejects it beforehand.
bool surrogatesPair(const QByteArray &bytes, bool littleEndian)
{
    const qsizetype units = bytes.size() / 2;
    const auto high = [&](qsizetype unit) {
        return static_cast<unsigned char>(bytes.at(unit * 2 + (littleEndian ? 1 : 0))) & 0xFC;
    };
    for (qsizetype unit = 0; unit < units; ++unit) {
        const int top = high(unit);
        if (top == 0xD8) {
            if (unit + 1 >= units || high(unit + 1) != 0xDC)
                return false;
            // Steps over the low half just matched, which would otherwise count as a stray one on
            // the next turn.
            ++unit;
        } else if (top == 0xDC) {
            return false;
        }
    }
    return true;
}

// A byte-order mark names UTF-16 before any content test.
std::optional<SupportedEncoding> markedEncoding(const QByteArray &start)
{
    if (start.startsWith("\xFF\xFE"))
        return SupportedEncoding::utf16LE;
    if (start.startsWith("\xFE\xFF"))
        return SupportedEncoding::utf16BE;
    return std::nullopt;
}

bool isLikelyValid(const QString &sample)
{
    if (sample.contains(QChar(0xFFFD)) || sample.contains(QLatin1String("???")))
        return false;
    return std::any_of(sample.cbegin(), sample.cend(),
        [](QChar character) { return character.unicode() >= 0x4E00 && character.unicode() <= 0x9FFF; });
}

} // namespace

TextEncodingService::TextEncodingService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

// Null means the bytes were rejected, which differs from an empty string. UTF-16 is first checked
// here for whole units and paired surrogates.
std::optional<QString> TextEncodingService::decodeStrict(const QByteArray &bytes, SupportedEncoding encoding)
{
    if (isUTF16(encoding)) {
        if (bytes.size() % 2 != 0 || !surrogatesPair(bytes, encoding == SupportedEncoding::utf16LE))
            return std::nullopt;
        if (bytes.isEmpty())
            return QString();
    }
    return TextCodec::decode(bytes, SupportedEncodings::codecName(encoding));
}

// Retries with one byte less each time, up to maximumHeldBack. Seven bytes holding two 3-byte
// UTF-8 characters and the first byte of a third fail whole and succeed with one dropped. At least
// one byte is kept, so a lone bad byte is not passed off as empty text.
std::optional<QString> TextEncodingService::decodePrefix(
    const QByteArray &bytes, SupportedEncoding encoding, bool allowIncomplete)
{
    if (bytes.isEmpty())
        return QString();
    const qsizetype droppable = allowIncomplete ? std::min<qsizetype>(maximumHeldBack, bytes.size() - 1) : 0;
    for (qsizetype dropped = 0; dropped <= droppable; ++dropped) {
        if (auto text = decodeStrict(bytes.left(bytes.size() - dropped), encoding))
            return text;
    }
    return std::nullopt;
}

// Counts graphemes, not QChars: "e" followed by a combining accent is one character and is not
// split, so a count of 1 returns both. Shorter text comes back whole.
QString TextEncodingService::leadingCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++taken;
    }
    return text.left(end);
}

// Needs complete data: nothing is held back here, so a character cut at the end makes its encoding
// fail and a later one may win.
SupportedEncoding TextEncodingService::detectEncoding(const QByteArray &data)
{
    if (const auto marked = markedEncoding(data))
        return *marked;
    for (const SupportedEncoding encoding : detectionOrder) {
        if (TextCodec::decode(data, SupportedEncodings::codecName(encoding)))
            return encoding;
    }
    return SupportedEncoding::gb18030;
}

// Runs all candidates side by side, so the file is read once and never held whole in memory. Null
// means the file could not be read; a file that no candidate accepts gives GB 18030.
std::optional<SupportedEncoding> TextEncodingService::detectFileEncoding(const QString &path)
{
    QFile file(path);
    if (!openRegular(file))
        return std::nullopt;
    std::vector<std::unique_ptr<TextCodec::Decoder>> candidates;
    for (const SupportedEncoding encoding : detectionOrder)
        candidates.push_back(std::make_unique<TextCodec::Decoder>(SupportedEncodings::codecName(encoding)));
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    QString scratch;
    bool first = true;
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunkBytes);
        if (count < 0)
            return std::nullopt;
        if (first) {
            if (const auto marked = markedEncoding(chunk.left(count)))
                return *marked;
            first = false;
        }
        const bool atEnd = count == 0;
        bool anyAlive = false;
        for (const auto &decoder : candidates) {
            // Only the verdict of each decoder matters, so its text is dropped after each feed.
            scratch.clear();
            // The feed stands left of the || on purpose: the other way round, one living decoder
            // would keep those after it from seeing this chunk.
            if (!decoder->failed())
                anyAlive = decoder->feed(chunk.constData(), count, atEnd, scratch) || anyAlive;
        }
        if (!anyAlive)
            return SupportedEncoding::gb18030;
        if (atEnd)
            break;
    }
    // Candidates were added in detectionOrder, so the index of a survivor is also the index of its
    // encoding.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i]->failed())
            return detectionOrder[i];
    }
    return SupportedEncoding::gb18030;
}

// Loops because a read may return less than asked. A short file gives a shorter array and an empty
// one an empty array; null is kept for failure.
std::optional<QByteArray> TextEncodingService::readHead(const QString &path, qsizetype maximum)
{
    QFile file(path);
    if (!openRegular(file))
        return std::nullopt;
    QByteArray head(maximum, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < maximum) {
        const qint64 count = file.read(head.data() + filled, maximum - filled);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    head.truncate(filled);
    return head;
}

// Encodings that cannot decode the head get no sample. The Chinese test sees only the trimmed
// sample, so such characters further on in the head do not count.
QList<EncodingSample> TextEncodingService::samplesOf(const QByteArray &head, bool mayEndInsideCharacter)
{
    QList<EncodingSample> samples;
    if (head.isEmpty())
        return samples;
    for (const SupportedEncoding encoding : sampleOrder) {
        const auto text = decodePrefix(head, encoding, mayEndInsideCharacter);
        if (!text)
            continue;
        QString sample = leadingCharacters(*text, sampleCharacters);
        sample.replace(QLatin1Char('\n'), QLatin1Char(' '));
        samples.append({encoding, sample, isLikelyValid(sample)});
    }
    return samples;
}

QList<EncodingSample> TextEncodingService::generateSamples(const QString &path)
{
    const auto head = readHead(path, sampleBytes);
    if (!head)
        return {};
    // A full buffer is taken as possibly cut, even if the file ends exactly there.
    return samplesOf(*head, head->size() == sampleBytes);
}

// UTF-8 needs precedence because GB 18030 comes first in the samples and often reads UTF-8 as
// Chinese too: E4 BD A0 E5 A5 BD is two Chinese characters in UTF-8 and also decodes in GB 18030
// with characters in the tested range. Null means that no sample looked Chinese.
std::optional<SupportedEncoding> TextEncodingService::recommendedEncoding(
    const QList<EncodingSample> &samples, const QByteArray &head, bool mayEndInsideCharacter)
{
    const auto utf8 = std::find_if(samples.cbegin(), samples.cend(),
        [](const EncodingSample &sample) { return sample.encoding == SupportedEncoding::utf8; });
    if (utf8 != samples.cend() && utf8->isLikelyValid) {
        // Clean UTF-8: nothing rejected, at most an unfinished last character at a cut.
        TextCodec::Decoder decoder(SupportedEncodings::codecName(SupportedEncoding::utf8));
        QString text;
        // The sample alone is no proof, since decodePrefix() may have dropped bad bytes from the
        // end to obtain it.
        if (decoder.feed(head.constData(), head.size(), !mayEndInsideCharacter, text))
            return SupportedEncoding::utf8;
    }
    for (const EncodingSample &sample : samples) {
        if (sample.isLikelyValid)
            return sample.encoding;
    }
    return std::nullopt;
}

QString TextEncodingService::readPreview(const QString &path, SupportedEncoding sourceEncoding, qsizetype maxCharacters)
{
    // One byte more than is decoded tells a longer file from one that ends exactly at
    // previewBytes; only the longer one may end inside a character.
    const auto head = readHead(path, previewBytes + 1);
    if (!head)
        throw ProcessingError::unreadableFile(path);
    const auto text = decodePrefix(head->left(previewBytes), sourceEncoding, head->size() > previewBytes);
    if (!text)
        throw ProcessingError::unreadableFile(path);
    return leadingCharacters(*text, maxCharacters);
}

// Joins stem, target, uuid and extension, so "notes.tar.gz" keeps "notes.tar" as stem and "gz" as
// extension. Only the stem is shortened, measured in UTF-8 bytes, which keeps the uuid and the
// extension whole. Slashes are replaced because they would turn the name into a path.
QString TextEncodingService::outputName(const QString &sourceFileName, SupportedEncoding target, const QString &uuid)
{
    const QFileInfo info(sourceFileName);
    const QString extension = info.suffix().isEmpty() ? QStringLiteral("txt") : info.suffix();
    QString tail = QLatin1Char('-') + SupportedEncodings::rawValue(target);
    tail.replace(QLatin1Char('/'), QLatin1Char('-'));
    tail += QLatin1Char('-') + uuid + QLatin1Char('.') + extension;
    QString stem = info.completeBaseName();
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    stem = FileNameBytes::prefixWithin(stem, std::max<qsizetype>(0, FileNameBytes::maximum - tail.toUtf8().size()));
    return stem + tail;
}

// For UTF-16 m_stream stays null, and that is how feed() picks its path.
TextEncodingService::ChunkDecoder::ChunkDecoder(SupportedEncoding encoding)
    : m_encoding(encoding)
{
    if (!isUTF16(encoding))
        m_stream = std::make_unique<TextCodec::Decoder>(SupportedEncodings::codecName(encoding));
}

TextEncodingService::ChunkDecoder::~ChunkDecoder() = default;

bool TextEncodingService::ChunkDecoder::feed(const QByteArray &chunk, bool atEnd, QString &text)
{
    if (m_stream)
        return m_stream->feed(chunk.constData(), chunk.size(), atEnd, text);
    // UTF-16: the surrogate walk over the pending bytes, holding back up to 8 of them.
    m_pending += chunk;
    // With nothing pending, size() - 1 below would be -1, the loop would not run and the call
    // would report a failure.
    if (m_pending.isEmpty())
        return true;
    const qsizetype holdable = atEnd ? 0 : std::min<qsizetype>(maximumHeldBack, m_pending.size() - 1);
    // If a long chunk ends after three bytes of a four-byte surrogate pair, holding 0, 1 or 2
    // fails on an odd length or a lone half, and 3 succeeds. Those three bytes stay pending for
    // the next chunk. At the end nothing may be held, so an unfinished character fails.
    for (qsizetype held = 0; held <= holdable; ++held) {
        if (const auto decoded = decodeStrict(m_pending.left(m_pending.size() - held), m_encoding)) {
            text += *decoded;
            m_pending.remove(0, m_pending.size() - held);
            return true;
        }
    }
    return false;
}

// Throws on failure or cancellation and returns the final path only after the commit. Memory use
// depends on the chunk size, not on the file.
QString TextEncodingService::convert(
    const QString &path, SupportedEncoding from, SupportedEncoding to, const CancellationToken &token) const
{
    QFile source(path);
    if (!openRegular(source))
        throw ProcessingError::unreadableFile(path);
    const QString finalPath = QDir(m_exporter.directoryPath())
                                  .filePath(outputName(QFileInfo(path).fileName(), to, ScratchSpace::newUUIDString()));
    OutputFile output(finalPath);
    // Declared after the output, so on a throw this handle is closed before the output object is
    // destroyed.
    QFile target(output.temporaryPath());
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);

    ChunkDecoder decoder(from);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    QString text;
    for (;;) {
        token.throwIfCancelled();
        const qint64 count = source.read(chunk.data(), chunkBytes);
        if (count < 0)
            throw ProcessingError::unreadableFile(path);
        // The empty read at the end still passes through the decoder, which then rejects a
        // character left unfinished.
        const bool atEnd = count == 0;
        text.clear();
        // Wraps the buffer without copying, so this view holds good only until the next read
        // overwrites it.
        if (!decoder.feed(QByteArray::fromRawData(chunk.constData(), count), atEnd, text))
            throw ProcessingError::unreadableFile(path);
        const auto encoded = TextCodec::encode(text, SupportedEncodings::codecName(to));
        if (!encoded || target.write(*encoded) != encoded->size())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        if (atEnd)
            break;
    }
    target.close();
    // Writes are buffered, so a full disk may show only when close() flushes; the check has to
    // stand between closing and committing.
    if (target.error() != QFileDevice::NoError)
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    try {
        output.commit();
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return finalPath;
}
