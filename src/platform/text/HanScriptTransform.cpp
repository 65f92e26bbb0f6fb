/*
 * Converts text with a transliterator that belongs to the calling thread, cloned from a shared
 * prototype on that thread's first call. If the prototype could not be made, the clone is null and
 * the conversion returns nothing.
 */
#include "platform/text/HanScriptTransform.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace HanScriptTransform {

namespace {

// Built once; a transliterator is not safe to share between threads, so it is only cloned.
const icu::Transliterator *prototype()
{
    // C++ runs this initializer once even when several threads arrive together. A failure is kept
    // as null and not tried again.
    static const std::unique_ptr<icu::Transliterator> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance(icu::UnicodeString(u"Hans-Hant"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            t.reset();
        return t;
    }();
    return made.get();
}

icu::Transliterator *threadTransliterator()
{
    thread_local const std::unique_ptr<icu::Transliterator> clone(prototype() ? prototype()->clone() : nullptr);
    return clone.get();
}

} // namespace

std::optional<QString> simplifiedToTraditional(const QString &text)
{
    icu::Transliterator *transliterator = threadTransliterator();
    if (!transliterator)
        return std::nullopt;
    icu::UnicodeString buffer(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    // Works in place and may change the length, so the result is measured from the buffer and not
    // from the input.
    transliterator->transliterate(buffer);
    if (buffer.isBogus())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(buffer.getBuffer()), buffer.length());
}

} // namespace HanScriptTransform
