#pragma once

#include <QString>

#include <array>

// What the QR generator encodes, in the order of its picker.
enum class QRCodeContentType { url, text, phone, email, wifi };

namespace QRCodeContentTypes {

inline constexpr std::array<QRCodeContentType, 5> allCases = {QRCodeContentType::url, QRCodeContentType::text,
    QRCodeContentType::phone, QRCodeContentType::email, QRCodeContentType::wifi};

// The picker's name of the kind, in the application language.
QString title(QRCodeContentType type);

// The key of the hint under the editor; empty for Wi-Fi, which has no editor.
QString hintKey(QRCodeContentType type);

} // namespace QRCodeContentTypes
