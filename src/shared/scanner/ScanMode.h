#pragma once

#include <QString>

#include <array>
#include <optional>

// What the user photographs; it selects the detection strategy and travels with each page.
enum class ScanMode { document, page, leftPage, rightPage, screen, object };

namespace ScanModes {

inline constexpr std::array<ScanMode, 6> allCases {
    ScanMode::document, ScanMode::page, ScanMode::leftPage, ScanMode::rightPage, ScanMode::screen, ScanMode::object};

QString rawValue(ScanMode mode);
std::optional<ScanMode> fromRawValue(const QString &rawValue);
// One or both pages of an open book.
bool isPageMode(ScanMode mode);

} // namespace ScanModes
