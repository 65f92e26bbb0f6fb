#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "features/conversion/textencoding/EncodingSample.h"
#include "platform/threading/CancellationToken.h"

namespace TextCodec {
class Decoder;
}

// Guesses the encoding of a plain-text file, shows how its start reads in several encodings,
// reads a preview and writes a copy in another encoding. No state; any thread.
class TextEncodingService final
{
public:
    static constexpr qsizetype sampleBytes = 2048;
    static constexpr qsizetype sampleCharacters = 40;
    static constexpr qsizetype previewBytes = 16384;
    static constexpr qsizetype chunkBytes = 65536;
    static constexpr qsizetype maximumHeldBack = 8;

    explicit TextEncodingService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // FF FE: UTF-16 LE; FE FF: UTF-16 BE; then the first of UTF-8, GB 18030, Big5, Shift-JIS and
    // Windows-1252 that accepts all the bytes; else GB 18030. Empty bytes give UTF-8.
    static SupportedEncoding detectEncoding(const QByteArray &data);
    // The same answer for a whole regular file, read in chunks; nothing when it cannot be read.
    static std::optional<SupportedEncoding> detectFileEncoding(const QString &path);

    // Samples of the first 2,048 bytes in GB 18030, UTF-8, Big5, Shift-JIS and Windows-1252, in
    // that order, each only when the start decodes; empty for an empty or unreadable file.
    static QList<EncodingSample> generateSamples(const QString &path);
    static QList<EncodingSample> samplesOf(const QByteArray &head, bool mayEndInsideCharacter);
    // The source a screen takes from the samples: UTF-8 when its sample is likely valid and the
    // start is clean UTF-8 (Chinese UTF-8 often reads as GB 18030 too), else the first likely
    // valid sample; nothing when none is.
    static std::optional<SupportedEncoding> recommendedEncoding(
        const QList<EncodingSample> &samples, const QByteArray &head, bool mayEndInsideCharacter);
    // Up to `maximum` bytes from the start of a regular file; nothing when it cannot be read.
    static std::optional<QByteArray> readHead(const QString &path, qsizetype maximum);

    // The first `maxCharacters` user-perceived characters of the file's first 16,384 bytes.
    // Throws ProcessingError(unreadableFile) when they cannot be read or decoded.
    static QString readPreview(const QString &path, SupportedEncoding sourceEncoding, qsizetype maxCharacters);

    // Writes the file re-encoded into the export folder and returns the new file's path: a hidden
    // temporary name renamed into place when complete, so a failure leaves nothing. Throws
    // ProcessingError (unreadableFile when the source does not decode, unableToWrite when the
    // target cannot represent the text or the output cannot be written) or CancellationError.
    QString convert(
        const QString &path, SupportedEncoding from, SupportedEncoding to, const CancellationToken &token = {}) const;
    // "<stem>-<target>-<UUID>.<extension>", "/" as "-", the stem cut to fit 255 bytes.
    static QString outputName(const QString &sourceFileName, SupportedEncoding target, const QString &uuid);

    // Strict decoding; UTF-16 passes a surrogate walk first (odd lengths and unpaired halves fail).
    static std::optional<QString> decodeStrict(const QByteArray &bytes, SupportedEncoding encoding);
    // Strict decoding of the bytes, or of them without up to 8 trailing bytes when they may end
    // inside a character (at least one byte kept).
    static std::optional<QString> decodePrefix(
        const QByteArray &bytes, SupportedEncoding encoding, bool allowIncomplete);
    // The first `count` user-perceived characters.
    static QString leadingCharacters(const QString &text, qsizetype count);

    // Decodes a file chunk by chunk, carrying an incomplete character into the next chunk.
    class ChunkDecoder final
    {
    public:
        explicit ChunkDecoder(SupportedEncoding encoding);
        ~ChunkDecoder();
        // Appends the text of `chunk` to `text`; false when it does not decode.
        bool feed(const QByteArray &chunk, bool atEnd, QString &text);

    private:
        SupportedEncoding m_encoding;
        QByteArray m_pending;
        std::unique_ptr<TextCodec::Decoder> m_stream;
    };

private:
    FileExportService m_exporter;
};
