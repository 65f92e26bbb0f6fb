#include "features/conversion/qrcode/QRCodePalette.h"

#include "core/localization/AppLocalization.h"

namespace QRCodePalettes {

QString rawValue(QRCodePalette palette)
{
    switch (palette) {
    case QRCodePalette::black:
        return QStringLiteral("black");
    case QRCodePalette::blue:
        return QStringLiteral("blue");
    case QRCodePalette::green:
        return QStringLiteral("green");
    case QRCodePalette::purple:
        return QStringLiteral("purple");
    }
    return {};
}

QColor colour(QRCodePalette palette)
{
    switch (palette) {
    case QRCodePalette::black:
        return QColor::fromRgbF(0.08f, 0.10f, 0.15f);
    case QRCodePalette::blue:
        return QColor::fromRgbF(0.05f, 0.36f, 0.85f);
    case QRCodePalette::green:
        return QColor::fromRgbF(0.03f, 0.46f, 0.30f);
    case QRCodePalette::purple:
        return QColor::fromRgbF(0.35f, 0.18f, 0.68f);
    }
    return Qt::black;
}

QString label(QRCodePalette palette)
{
    switch (palette) {
    case QRCodePalette::black:
        return AppLocalization::string("qr.palette.black");
    case QRCodePalette::blue:
        return AppLocalization::string("qr.palette.blue");
    case QRCodePalette::green:
        return AppLocalization::string("qr.palette.green");
    case QRCodePalette::purple:
        break;
    }
    return AppLocalization::string("qr.palette.purple");
}

} // namespace QRCodePalettes
