#include "features/conversion/qrcode/QRCodeContentType.h"

#include "core/localization/AppLocalization.h"

namespace QRCodeContentTypes {

QString title(QRCodeContentType type)
{
    switch (type) {
    case QRCodeContentType::url:
        return AppLocalization::string(QStringLiteral("qr.content-type.url"));
    case QRCodeContentType::text:
        return AppLocalization::string(QStringLiteral("qr.content-type.text"));
    case QRCodeContentType::phone:
        return AppLocalization::string(QStringLiteral("qr.content-type.phone"));
    case QRCodeContentType::email:
        return AppLocalization::string(QStringLiteral("qr.content-type.email"));
    case QRCodeContentType::wifi:
        break;
    }
    return AppLocalization::string(QStringLiteral("qr.content-type.wifi"));
}

QString hintKey(QRCodeContentType type)
{
    switch (type) {
    case QRCodeContentType::url:
        return QStringLiteral("qr.hint.url");
    case QRCodeContentType::text:
        return QStringLiteral("qr.hint.text");
    case QRCodeContentType::phone:
        return QStringLiteral("qr.hint.phone");
    case QRCodeContentType::email:
        return QStringLiteral("qr.hint.email");
    case QRCodeContentType::wifi:
        break;
    }
    return {};
}

} // namespace QRCodeContentTypes
