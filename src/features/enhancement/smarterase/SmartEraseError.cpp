#include "features/enhancement/smarterase/SmartEraseError.h"

#include "core/localization/AppLocalization.h"

QString SmartEraseError::errorDescription() const
{
    switch (m_kind) {
    case Kind::emptyMask:
        return AppLocalization::string(QStringLiteral("请先涂抹需要消除的区域。"));
    case Kind::invalidMask:
        return AppLocalization::string(QStringLiteral("消除区域无效，请重新涂抹。"));
    case Kind::modelUnavailable:
        break;
    }
    return AppLocalization::string(QStringLiteral("智能消除模型暂不可用，请稍后重试。"));
}

const char *SmartEraseError::what() const noexcept
{
    switch (m_kind) {
    case Kind::emptyMask:
        return "empty mask";
    case Kind::invalidMask:
        return "invalid mask";
    case Kind::modelUnavailable:
        break;
    }
    return "model unavailable";
}
