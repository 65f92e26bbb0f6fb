/*
 * Builds a comparison key with ICU, so that "É" as one code point and "E" with a combining accent
 * both give "é".
 */
#include "platform/text/FileNameKey.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace FileNameKey {

QString of(const QString &name)
{
    const icu::UnicodeString source(reinterpret_cast<const char16_t *>(name.utf16()), int32_t(name.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(source, status) : source;
    // A failed normalization still yields a key, from case folding the source alone.
    if (U_FAILURE(status))
        composed = source;
    composed.foldCase(U_FOLD_CASE_DEFAULT);
    return QString(reinterpret_cast<const QChar *>(composed.getBuffer()), composed.length());
}

} // namespace FileNameKey
