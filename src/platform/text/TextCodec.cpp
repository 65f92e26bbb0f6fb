/*
 * Converts between bytes and text in a named encoding, and fails on input that does not map
 * instead of substituting for it. The name selects the path: windows-1252 uses the table here,
 * other names an ICU converter opened by openStrict. Decoding always runs through a Decoder, which
 * carries converter state from one chunk to the next and refuses input after its first failure;
 * encoding takes the whole text at once.
 */
#include "platform/text/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace TextCodec {

// Outside the anonymous namespace: Decoder::State holds one.
struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

const char *const windows1252 = "windows-1252";

namespace {

// Marks the bytes without a character. U+FFFF is a noncharacter, so it cannot clash with a real
// table entry.
constexpr char16_t undefined = 0xFFFF;

// 0x80 to 0x9F of code page 1252; the other bytes are their own code points.
constexpr std::array<char16_t, 32> windows1252High = {0x20AC, undefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, undefined, 0x017D, undefined, undefined, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, undefined, 0x017E, 0x0178};

// Compares the exact spelling; another spelling or an alias is left to ICU.
bool isWindows1252(const char *name)
{
    return std::strcmp(name, windows1252) == 0;
}

char16_t windows1252Unit(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? windows1252High[byte - 0x80] : char16_t(byte);
}

// Appends to the text. Each byte gives one unit, so the room is made up front, and an undefined
// byte cuts the text back to its old length.
bool decodeWindows1252(const char *data, qsizetype size, QString &text)
{
    const qsizetype start = text.size();
    text.resize(start + size);
    QChar *out = text.data() + start;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = windows1252Unit(static_cast<unsigned char>(data[i]));
        if (unit == undefined) {
            text.truncate(start);
            return false;
        }
        out[i] = QChar(unit);
    }
    return true;
}

std::optional<QByteArray> encodeWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Units 0x80 to 0x9F are left out here because those bytes stand for other characters;
        // they go to the table search and fail there.
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            bytes[i] = char(unit);
            continue;
        }
        const auto found = std::find(windows1252High.begin(), windows1252High.end(), unit);
        // The marker itself occurs in the table, so U+FFFF in the text would be found and must be
        // refused separately.
        if (unit == undefined || found == windows1252High.end())
            return std::nullopt;
        // The position in the table gives the byte: index 5 becomes 0x85.
        bytes[i] = char(0x80 + (found - windows1252High.begin()));
    }
    return bytes;
}

// ICU's stock STOP callbacks let default-ignorable characters through; these leave every
// error code as ICU set it, so any rejected unit stops the conversion.
void stopToUnicode(
    const void *, UConverterToUnicodeArgs *, const char *, int32_t, UConverterCallbackReason, UErrorCode *)
{ }

void stopFromUnicode(
    const void *, UConverterFromUnicodeArgs *, const UChar *, int32_t, UChar32, UConverterCallbackReason, UErrorCode *)
{ }

UConverter *openStrict(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name, &status);
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setToUCallBack(converter, stopToUnicode, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter, stopFromUnicode, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        // No Converter owns the handle yet, so it is closed by hand.
        ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

// Appends what it decodes. Without flush, a character cut off at the end of the data is held in
// the converter for the next call; with flush it is an error.
bool toUnicode(UConverter *converter, const char *data, qsizetype size, bool flush, QString &text)
{
    const char *source = data;
    const char *const sourceEnd = data + size;
    const qsizetype start = text.size();
    // Every encoding here gives at most two UTF-16 units per byte, plus what an earlier
    // call held back.
    qsizetype capacity = start + 2 * size + 16;
    text.resize(capacity);
    // One pass is enough with that room; a second one only after an overflow.
    UChar *begin = reinterpret_cast<UChar *>(text.data());
    UChar *target = begin + start;
    for (;;) {
        // Reset for each pass, because ICU functions return at once when handed a failure status.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, begin + capacity, &source, sourceEnd, nullptr, flush, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // Resizing may move the text, so the position is kept as an offset and both pointers
            // are rebuilt. The source pointer has already advanced, so the next pass continues
            // where this one stopped.
            const qsizetype written = target - begin;
            capacity += 2 * (sourceEnd - source) + 64;
            text.resize(capacity);
            begin = reinterpret_cast<UChar *>(text.data());
            target = begin + written;
            continue;
        }
        if (U_FAILURE(status)) {
            // Drops what this call wrote before the error, leaving the caller's earlier text.
            text.truncate(start);
            return false;
        }
        text.truncate(target - begin);
        return true;
    }
}

} // namespace

std::optional<QString> decode(const QByteArray &bytes, const char *name)
{
    Decoder decoder(name);
    QString text;
    // All bytes come in one flushed call, so input that ends inside a character gives nothing.
    if (!decoder.feed(bytes.constData(), bytes.size(), true, text))
        return std::nullopt;
    return text;
}

std::optional<QByteArray> encode(const QString &text, const char *name)
{
    if (isWindows1252(name))
        return encodeWindows1252(text);
    const Converter converter(openStrict(name));
    if (!converter)
        return std::nullopt;
    const UChar *source = reinterpret_cast<const UChar *>(text.constData());
    const UChar *const sourceEnd = source + text.size();
    // The converter's maximum is in bytes per UTF-16 unit. For UTF-8 it is 3, so 10 units reserve
    // 46 bytes, and the surplus is cut off afterwards.
    QByteArray bytes(text.size() * qsizetype(ucnv_getMaxCharSize(converter.get())) + 16, Qt::Uninitialized);
    char *target = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, bytes.data() + bytes.size(), &source, sourceEnd, nullptr, true, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    bytes.truncate(target - bytes.data());
    return bytes;
}

struct Decoder::State
{
    // When true, the converter stays null and feed() does not touch it.
    bool table = false;
    Converter converter;
};

Decoder::Decoder(const char *name)
    : m_state(std::make_unique<State>())
{
    m_state->table = isWindows1252(name);
    if (!m_state->table) {
        m_state->converter.reset(openStrict(name));
        // An encoding that cannot be opened shows up as a failure of the first feed().
        m_failed = !m_state->converter;
    }
}

Decoder::~Decoder() = default;

bool Decoder::feed(const char *data, qsizetype size, bool flush, QString &text)
{
    if (m_failed)
        return false;
    // The table path needs no flush, since each byte is a whole character and nothing is carried
    // over.
    const bool decoded = m_state->table ? decodeWindows1252(data, size, text)
                                        : toUnicode(m_state->converter.get(), data, size, flush, text);
    // Failure is final: later calls return false and leave the text alone.
    m_failed = !decoded;
    return decoded;
}

} // namespace TextCodec
