#pragma once

#include <QString>
#include <QUrl>

// What a decoded text holds, to choose the actions offered for it.
struct QRCodeParsedContent
{
    enum class Kind { wifi, phone, email, url, text };

    Kind kind = Kind::text;
    // wifi
    QString ssid;
    QString password;
    QString encryption;
    // phone
    QString number;
    // email
    QString address;
    // url
    QUrl url;
    // text
    QString content;

    static QRCodeParsedContent wifiNetwork(const QString &ssid, const QString &password, const QString &encryption);
    static QRCodeParsedContent phoneNumber(const QString &number);
    static QRCodeParsedContent emailAddress(const QString &address);
    static QRCodeParsedContent link(const QUrl &url);
    static QRCodeParsedContent plainText(const QString &content);

    // Trimmed, then by case-sensitive prefix: "WIFI:", "tel:", "mailto:"; else an http or https
    // link with a host; else text.
    static QRCodeParsedContent parse(const QString &text);

    bool operator==(const QRCodeParsedContent &other) const = default;
};
