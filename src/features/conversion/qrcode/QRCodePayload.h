#pragma once

#include <QString>

// The texts the QR generator encodes, one builder per content kind. Each returns the payload or
// throws ProcessingError; trimming removes white space at both ends only.
namespace QRCodePayload {

// "http://" or "https://" (any letter case) kept as typed, else "https://" in front; the result
// must parse strictly with an http or https scheme and a host. Blank: noInput; else
// invalidQRCodeContent.
QString url(const QString &text);
// The trimmed text; blank: noInput.
QString text(const QString &text);
// "tel:" and the trimmed text: at least three digits, nothing but "+0123456789- ()".
QString phone(const QString &text);
// "mailto:" and the trimmed text: one "@", a local part, a domain with an inner dot.
QString email(const QString &text);
// "WIFI:T:<nopass|WPA>;S:<name>;P:<password>;;" with the trimmed name and the password as typed,
// backslash, semicolon, comma and colon escaped. A blank name: invalidQRCodeContent.
QString wifi(const QString &ssid, const QString &password);

// The Wi-Fi escaping: backslashes doubled, then a backslash before each ";", "," and ":".
QString escapeWifiField(const QString &field);

} // namespace QRCodePayload
