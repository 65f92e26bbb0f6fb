#pragma once

#include <QString>
#include <QVariantList>

// The portrait studio's texts. Simplified Chinese reads the Simplified Chinese table; Traditional
// Chinese is derived from that text by the Hans-Hant script transform (the Simplified text when the
// transform gives nothing); every other language reads its own table, English where it has no entry.
// The language is read on every call. Callable from any thread.
namespace PortraitStudioText {

QString text(const QString &key);
inline QString text(const char *key)
{
    return text(QString::fromLatin1(key));
}
// `text` with printf-style arguments, substituted after the script transform.
QString format(const QString &key, const QVariantList &arguments);
// A counted text: the form for `count` in the language in use, the count its only argument.
QString plural(const QString &key, qint64 count);

} // namespace PortraitStudioText
