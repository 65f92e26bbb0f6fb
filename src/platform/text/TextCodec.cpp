#include "platform/text/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace {

struct ConverterClose
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// Stops at every rejected unit and remembers it. The stock stop callback only leaves the error
// code alone, which some converters clear again for sequences they resynchronise on.
void stopOnRejection(const void *context, UConverterToUnicodeArgs *, const char *, int32_t,
                     UConverterCallbackReason reason, UErrorCode *status)
{
    if (reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR && reason != UCNV_UNASSIGNED)
        return;
    *static_cast<bool *>(const_cast<void *>(context)) = true;
    if (U_SUCCESS(*status))
        *status = U_INVALID_CHAR_FOUND;
}

} // namespace

namespace TextCodec {

std::optional<QString> decode(const QByteArray &bytes, const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    bool rejected = false;
    ucnv_setToUCallBack(converter.get(), stopOnRejection, &rejected, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;

    // One UTF-16 unit per input byte is enough for the encodings in use; the loop grows it otherwise.
    QString text(bytes.size() + 16, Qt::Uninitialized);
    const char *source = bytes.constData();
    const char *const sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        auto *target = reinterpret_cast<UChar *>(text.data()) + written;
        auto *const targetStart = reinterpret_cast<UChar *>(text.data());
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, targetStart + text.size(), &source, sourceEnd, nullptr, true,
                       &status);
        written = target - targetStart;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        text.resize(text.size() * 2);
    }
    if (U_FAILURE(status) || rejected || source != sourceEnd)
        return std::nullopt;
    text.truncate(written);
    return text;
}

} // namespace TextCodec
