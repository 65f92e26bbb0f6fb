#pragma once

#include <QList>
#include <QString>

#include <optional>

// The encodings the text encoding tool reads and writes, in their display order.
enum class SupportedEncoding { utf8, gb18030, big5, shiftJIS, eucKR, windows1252, utf16LE, utf16BE };

namespace SupportedEncodings {

QList<SupportedEncoding> allCases();
// The identity, also used in output file names: the same text in every language.
QString rawValue(SupportedEncoding encoding);
// The name shown, in the interface language.
QString title(SupportedEncoding encoding);
std::optional<SupportedEncoding> fromRawValue(const QString &rawValue);
// The converter name of TextCodec.
const char *codecName(SupportedEncoding encoding);

} // namespace SupportedEncodings
