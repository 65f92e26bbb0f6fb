#pragma once

#include <QString>

// Strings in Unicode code-point order, the order of their UTF-8 bytes (UTF-16 units alone
// put characters above the Basic Multilingual Plane before U+E000...U+FFFF).
namespace PlainStringOrder {

bool less(const QString &left, const QString &right);

} // namespace PlainStringOrder
