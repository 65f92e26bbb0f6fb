#include "features/conversion/qrcode/CodeToolMode.h"

#include "core/localization/AppLocalization.h"

namespace CodeToolModes {

QString rawValue(CodeToolMode mode)
{
    return mode == CodeToolMode::barcode ? QStringLiteral("barcode") : QStringLiteral("qrCode");
}

QString title(CodeToolMode mode)
{
    return AppLocalization::string(
        mode == CodeToolMode::barcode ? QStringLiteral("qr.mode.barcode") : QStringLiteral("qr.mode.qr-code"));
}

QString heroSymbol(CodeToolMode mode)
{
    return mode == CodeToolMode::barcode ? QStringLiteral("barcode") : QStringLiteral("qrcode");
}

} // namespace CodeToolModes
