#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Strict decoding of plain-text files: every illegal, irregular or unassigned unit and an
// incomplete end stop the conversion; nothing is substituted or dropped. Names are ICU converter
// names ("UTF-8", "gb18030"). No byte-order mark is added or removed.
namespace TextCodec {

// The text of `bytes`, or nothing when they do not convert as a whole.
std::optional<QString> decode(const QByteArray &bytes, const char *name);

} // namespace TextCodec
