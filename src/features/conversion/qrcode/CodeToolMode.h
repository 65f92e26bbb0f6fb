#pragma once

#include <QString>

#include <array>

// The code tool's two generator modes.
enum class CodeToolMode { qrCode, barcode };

namespace CodeToolModes {

inline constexpr std::array<CodeToolMode, 2> allCases = {CodeToolMode::qrCode, CodeToolMode::barcode};

QString rawValue(CodeToolMode mode);
// The segment title, in the application language.
QString title(CodeToolMode mode);
// The hero's symbol in this mode.
QString heroSymbol(CodeToolMode mode);

} // namespace CodeToolModes
