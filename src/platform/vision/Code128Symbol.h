#pragma once

#include <QByteArray>

#include <vector>

// Code 128 symbols (ISO/IEC 15417) of any ASCII text, of any length. Set C takes even runs of
// digits, set B the printable characters and set A the control characters. Callable from any
// thread.
namespace Code128Symbol {

// The symbol values from the start character to the check character (the stop is implied).
// Empty for an empty text or one holding a byte outside ASCII.
std::vector<int> values(const QByteArray &ascii);

// The modules of the symbol from the start to the end of the stop character, true for a bar;
// no quiet zone. Empty where `values` is.
std::vector<bool> modules(const QByteArray &ascii);

} // namespace Code128Symbol
