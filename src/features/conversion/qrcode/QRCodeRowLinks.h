#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The links the decoded rows open.
namespace QRCodeRowLinks {

// "tel:" and the number's "+" and digits in their order; nothing when that is no URL.
std::optional<QUrl> dialLink(const QString &number);

// "mailto:" and the address before any "?", percent-encoded, with only the subject, body, cc and
// bcc fields of a query kept (a scanned query must not make the mail program attach a file).
// Nothing when the result is no URL.
std::optional<QUrl> mailLink(const QString &address);

} // namespace QRCodeRowLinks
