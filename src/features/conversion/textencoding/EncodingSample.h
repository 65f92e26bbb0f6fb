#pragma once

#include <QString>

#include "features/conversion/textencoding/SupportedEncoding.h"

// How the start of a file reads in one encoding.
struct EncodingSample
{
    SupportedEncoding encoding = SupportedEncoding::utf8;
    // Up to 40 user-perceived characters, line feeds as spaces.
    QString sampleText;
    bool isLikelyValid = false;

    QString id() const { return SupportedEncodings::rawValue(encoding); }
    bool operator==(const EncodingSample &) const = default;
};
