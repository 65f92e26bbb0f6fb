/*
 * Builds a new collator at each call, with English standing in for the C locale.
 */
#include "platform/format/NaturalOrder.h"

namespace NaturalOrder {

QCollator collator(const QLocale &locale)
{
    QCollator result(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    result.setNumericMode(true);
    result.setCaseSensitivity(Qt::CaseInsensitive);
    return result;
}

} // namespace NaturalOrder
