#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Strict conversions between Unicode and the encodings of plain-text files: every illegal,
// irregular or unassigned unit stops a conversion, in both directions and for default-ignorable
// characters too; nothing is substituted or dropped. Names are ICU converter names ("UTF-8",
// "UTF-16LE", "UTF-16BE", "gb18030", "Big5", "Shift_JIS", "EUC-KR") or "windows-1252", a table
// of ours that leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined. No byte-order mark is added
// or removed.
namespace TextCodec {

extern const char *const windows1252;

// The text of `bytes`, or nothing when they do not convert as a whole (an incomplete end included).
std::optional<QString> decode(const QByteArray &bytes, const char *name);
// The bytes of `text`, or nothing when the encoding cannot represent all of it.
std::optional<QByteArray> encode(const QString &text, const char *name);

// Decodes a stream chunk by chunk: an incomplete sequence at a chunk's end is held until the
// next chunk; only the last chunk (flush) must end on a whole character.
class Decoder final
{
public:
    explicit Decoder(const char *name);
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Appends the text of `size` bytes at `data` to `text`; false once any unit was rejected
    // (the decoder then stays failed).
    bool feed(const char *data, qsizetype size, bool flush, QString &text);
    bool failed() const { return m_failed; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_failed = false;
};

} // namespace TextCodec
