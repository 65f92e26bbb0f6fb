#include "features/conversion/qrcode/QRCodePayload.h"

#include <QUrl>

#include "core/services/processing/ProcessingError.h"

namespace QRCodePayload {

namespace {

[[noreturn]] void invalid()
{
    throw ProcessingError(ProcessingError::Kind::invalidQRCodeContent);
}

bool isWebScheme(const QString &scheme)
{
    const QString lower = scheme.toLower();
    return lower == QLatin1String("http") || lower == QLatin1String("https");
}

} // namespace

QString url(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    const QString lower = trimmed.toLower();
    const QString candidate = lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        ? trimmed
        : QStringLiteral("https://") + trimmed;
    const QUrl parsed(candidate, QUrl::StrictMode);
    if (!parsed.isValid() || !isWebScheme(parsed.scheme()) || parsed.host().isEmpty())
        invalid();
    return candidate;
}

QString text(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    return trimmed;
}

QString phone(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QList<uint> scalars = trimmed.toUcs4();
    int digits = 0;
    for (const uint scalar : scalars) {
        if (QChar::isDigit(char32_t(scalar)))
            ++digits;
    }
    if (digits < 3)
        invalid();
    static const QString allowed = QStringLiteral("+0123456789- ()");
    for (const uint scalar : scalars) {
        if (scalar > 0x7f || !allowed.contains(QChar(char16_t(scalar))))
            invalid();
    }
    return QStringLiteral("tel:") + trimmed;
}

QString email(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QStringList pieces = trimmed.split(QLatin1Char('@'), Qt::KeepEmptyParts);
    if (pieces.size() != 2 || pieces[0].isEmpty())
        invalid();
    const QString &domain = pieces[1];
    if (!domain.contains(QLatin1Char('.')) || domain.startsWith(QLatin1Char('.')) || domain.endsWith(QLatin1Char('.')))
        invalid();
    return QStringLiteral("mailto:") + trimmed;
}

QString escapeWifiField(const QString &field)
{
    QString escaped = field;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String(";"), QLatin1String("\\;"));
    escaped.replace(QLatin1String(","), QLatin1String("\\,"));
    escaped.replace(QLatin1String(":"), QLatin1String("\\:"));
    return escaped;
}

QString wifi(const QString &ssid, const QString &password)
{
    const QString name = ssid.trimmed();
    if (name.isEmpty())
        invalid();
    const QString type = password.isEmpty() ? QStringLiteral("nopass") : QStringLiteral("WPA");
    return QStringLiteral("WIFI:T:") + type + QStringLiteral(";S:") + escapeWifiField(name) + QStringLiteral(";P:")
        + escapeWifiField(password) + QStringLiteral(";;");
}

} // namespace QRCodePayload
