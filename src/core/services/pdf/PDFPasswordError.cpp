/*
 * Maps each error kind to a localization key, the translated text for that key, and a fixed
 * untranslated name. The first two functions spell the keys separately, so a changed key must be
 * changed in both.
 */
#include "core/services/pdf/PDFPasswordError.h"

#include "core/localization/AppLocalization.h"

QString PDFPasswordError::localizationKey() const
{
    switch (m_kind) {
    case Kind::emptyPassword:
        return QStringLiteral("pdf-password.error.empty-password");
    case Kind::incorrectPassword:
        return QStringLiteral("pdf-password.error.incorrect-password");
    case Kind::notProtected:
        return QStringLiteral("pdf-password.error.not-protected");
    }
    // Reached only with a value outside the enumerators; without a default label, compilers can
    // warn about an unhandled kind.
    return {};
}

QString PDFPasswordError::errorDescription() const
{
    switch (m_kind) {
    case Kind::emptyPassword:
        return AppLocalization::string(QStringLiteral("pdf-password.error.empty-password"));
    case Kind::incorrectPassword:
        return AppLocalization::string(QStringLiteral("pdf-password.error.incorrect-password"));
    case Kind::notProtected:
        return AppLocalization::string(QStringLiteral("pdf-password.error.not-protected"));
    }
    return {};
}

const char *PDFPasswordError::what() const noexcept
{
    // Returns string literals, so the pointer stays valid after the exception is gone.
    switch (m_kind) {
    case Kind::emptyPassword:
        return "emptyPassword";
    case Kind::incorrectPassword:
        return "incorrectPassword";
    case Kind::notProtected:
        return "notProtected";
    }
    return "PDFPasswordError";
}
