/*
 * Compares two strings at their first differing UTF-16 unit, ranking that unit so that the result
 * follows code points.
 */
#include "shared/photolibrary/PlainStringOrder.h"

#include <algorithm>

namespace {

// Surrogates (0xD800...0xDFFF) lead code points above 0xFFFF, so they move above 0xE000...0xFFFF.
char16_t codePointRank(char16_t unit)
{
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

} // namespace

bool PlainStringOrder::less(const QString &left, const QString &right)
{
    const auto mismatch = std::mismatch(left.cbegin(), left.cend(), right.cbegin(), right.cend());
    // Tested first so that equal strings, where both iterators are at the end, give false as a
    // sort needs.
    if (mismatch.second == right.cend())
        return false;
    if (mismatch.first == left.cend())
        return true;
    return codePointRank(mismatch.first->unicode()) < codePointRank(mismatch.second->unicode());
}
