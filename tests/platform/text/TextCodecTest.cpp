/*
 * Decodes byte strings under a named encoding and expects either the exact text or no value at
 * all. One bad sequence anywhere refuses the whole input, with no replacement characters, and an
 * unknown encoding name is refused in the same way.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "platform/text/TextCodec.h"

TEST(TextCodec, DecodesWholeTextsStrictly)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Empty input is a valid empty text, not a refusal. Some byte literals are split in two
        // because a hex escape takes every hex digit after it: "\xff" followed directly by "b"
        // would read as one escape.
        std::optional<QString> text;
    } cases[] = {
        {"UTF-8", QByteArray(), QString()},
        {"UTF-8", QByteArray("h\xc3\xa9llo\r\n"), QString::fromUtf8("h\xc3\xa9llo\r\n")},
        {"UTF-8",
            QByteArray("\xef\xbb\xbf"
                       "a"),
            QString(QChar(0xfeff)) + QLatin1Char('a')}, // mark kept
        {"UTF-8", QByteArray("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"UTF-8",
            QByteArray("a\xff"
                       "b"),
            std::nullopt},
        {"UTF-8", QByteArray("\xc0\x80"), std::nullopt},         // overlong
        {"UTF-8", QByteArray("\xed\xa0\x80"), std::nullopt},     // encoded surrogate
        {"UTF-8", QByteArray("\xe4\xb8"), std::nullopt},         // incomplete end
        {"UTF-8", QByteArray("\xd6\xd0\xce\xc4"), std::nullopt}, // GB 18030 bytes
        {"gb18030", QByteArray("\xd6\xd0\xce\xc4"), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87")},
        {"gb18030", QByteArray("\x81\x30\x81\x30"), QString(QChar(0x80))},
        {"gb18030", QByteArray("\x90\x30\x81\x30"), QString::fromUcs4(U"\U00010000", 1)},
        {"gb18030", QByteArray("a\x81"), std::nullopt}, // lead byte at the end
        {"gb18030", QByteArray("\xff\xff"), std::nullopt},
        {"no-such-encoding", QByteArray("a"), std::nullopt},
    };
    // The bytes are shown in hex, since the refused ones may not be printable.
    for (const auto &c : cases)
        EXPECT_EQ(TextCodec::decode(c.bytes, c.name), c.text) << c.name << ' ' << c.bytes.toHex().constData();
}

TEST(TextCodec, LongTextsDecodeWhole)
{
    // Three bytes a character make 300,000 bytes for 100,000 characters. Decoding in blocks would
    // cut characters apart: 4096 bytes are 1365 characters and one byte over, which must be
    // carried on and not taken for an error.
    const QByteArray bytes = QByteArray("\xe4\xb8\xad").repeated(100'000);
    const std::optional<QString> text = TextCodec::decode(bytes, "UTF-8");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 100'000);
    EXPECT_EQ(TextCodec::decode(QByteArray(300'000, 'a'), "gb18030"), QString(300'000, QLatin1Char('a')));
}
