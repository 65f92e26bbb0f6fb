/*
 * Turns the kind of a smart erase failure into text. The user's message and the processing error
 * share one key lookup, so both name the same failure, while what() gives a fixed English text.
 */
#include "features/enhancement/smarterase/SmartEraseError.h"

#include "core/localization/AppLocalization.h"

namespace {

QString smartEraseErrorKey(SmartEraseError::Kind kind)
{
    switch (kind) {
    case SmartEraseError::Kind::emptyMask:
        return QStringLiteral("smart-erase.error.empty-mask");
    case SmartEraseError::Kind::invalidMask:
        return QStringLiteral("smart-erase.error.invalid-mask");
    case SmartEraseError::Kind::modelUnavailable:
        // This kind leaves the switch for the return below, which also serves a value outside the
        // enum. With no default label, compilers can warn when a new kind isn't handled.
        break;
    }
    return QStringLiteral("smart-erase.error.model-unavailable");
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
    // Returns string literals only, so nothing is allocated or thrown in this noexcept method.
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
