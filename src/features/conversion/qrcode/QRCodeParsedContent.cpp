#include "features/conversion/qrcode/QRCodeParsedContent.h"

#include <QStringList>

namespace {

// The fields after "WIFI:", cut at every semicolon that no backslash escapes; escape pairs stay.
QStringList wifiFields(const QString &body)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            field += c;
            field += body[++i];
        } else if (c == QLatin1Char(';')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

QString unescapeWifiField(QString field)
{
    field.replace(QLatin1String("\\:"), QLatin1String(":"));
    field.replace(QLatin1String("\\;"), QLatin1String(";"));
    field.replace(QLatin1String("\\,"), QLatin1String(","));
    field.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return field;
}

QRCodeParsedContent readWifi(const QString &text)
{
    QString ssid;
    QString password;
    QString encryption = QStringLiteral("WPA");
    for (const QString &field : wifiFields(text.mid(5))) {
        if (field.startsWith(QLatin1String("S:")))
            ssid = field.mid(2);
        else if (field.startsWith(QLatin1String("P:")))
            password = field.mid(2);
        else if (field.startsWith(QLatin1String("T:")))
            encryption = field.mid(2);
    }
    return QRCodeParsedContent::wifiNetwork(unescapeWifiField(ssid), unescapeWifiField(password), encryption);
}

} // namespace

QRCodeParsedContent QRCodeParsedContent::wifiNetwork(
    const QString &ssid, const QString &password, const QString &encryption)
{
    QRCodeParsedContent parsed;
    parsed.kind = Kind::wifi;
    parsed.ssid = ssid;
    parsed.password = password;
    parsed.encryption = encryption;
    return parsed;
}

QRCodeParsedContent QRCodeParsedContent::phoneNumber(const QString &number)
{
    QRCodeParsedContent parsed;
    parsed.kind = Kind::phone;
    parsed.number = number;
    return parsed;
}

QRCodeParsedContent QRCodeParsedContent::emailAddress(const QString &address)
{
    QRCodeParsedContent parsed;
    parsed.kind = Kind::email;
    parsed.address = address;
    return parsed;
}

QRCodeParsedContent QRCodeParsedContent::link(const QUrl &url)
{
    QRCodeParsedContent parsed;
    parsed.kind = Kind::url;
    parsed.url = url;
    return parsed;
}

QRCodeParsedContent QRCodeParsedContent::plainText(const QString &content)
{
    QRCodeParsedContent parsed;
    parsed.kind = Kind::text;
    parsed.content = content;
    return parsed;
}

QRCodeParsedContent QRCodeParsedContent::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("WIFI:")))
        return readWifi(trimmed);
    if (trimmed.startsWith(QLatin1String("tel:")))
        return phoneNumber(trimmed.mid(4));
    if (trimmed.startsWith(QLatin1String("mailto:")))
        return emailAddress(trimmed.mid(7));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return link(url);
    return plainText(trimmed);
}
