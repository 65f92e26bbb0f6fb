#include "features/enhancement/smarterase/SmartEraseError.h"

#include "core/localization/AppLocalization.h"

namespace {

QString smartEraseErrorKey(SmartEraseError::Kind kind)
{
    switch (kind) {
    case SmartEraseError::Kind::emptyMask:
        return QStringLiteral("请先涂抹需要消除的区域。");
    case SmartEraseError::Kind::invalidMask:
        return QStringLiteral("消除区域无效，请重新涂抹。");
    case SmartEraseError::Kind::modelUnavailable:
        break;
    }
    return QStringLiteral("智能消除模型暂不可用，请稍后重试。");
}

} // namespace

QString SmartEraseError::errorDescription() const
{
    return AppLocalization::string(smartEraseErrorKey(m_kind));
}

ProcessingError SmartEraseError::toProcessingError() const
{
    return ProcessingError::localized(smartEraseErrorKey(m_kind));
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
