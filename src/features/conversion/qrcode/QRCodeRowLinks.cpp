#include "features/conversion/qrcode/QRCodeRowLinks.h"

#include <QStringList>
#include <QUrlQuery>

namespace QRCodeRowLinks {

std::optional<QUrl> dialLink(const QString &number)
{
    QString kept;
    for (const QChar c : number) {
        if (c == QLatin1Char('+') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            kept += c;
    }
    const QUrl url(QStringLiteral("tel:") + kept, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> mailLink(const QString &address)
{
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    const QString recipient = question < 0 ? address : address.left(question);
    QString link = QStringLiteral("mailto:")
        + QString::fromLatin1(QUrl::toPercentEncoding(recipient, QByteArrayLiteral("@!$'()*+,;=")));
    if (question >= 0) {
        QStringList kept;
        for (const QString &field : address.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const QString name = field.section(QLatin1Char('='), 0, 0).toLower();
            if (name == QLatin1String("subject") || name == QLatin1String("body") || name == QLatin1String("cc")
                || name == QLatin1String("bcc"))
                kept << field;
        }
        if (!kept.isEmpty())
            link += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace QRCodeRowLinks
