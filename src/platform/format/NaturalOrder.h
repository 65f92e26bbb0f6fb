#pragma once

#include <QCollator>
#include <QLocale>

namespace NaturalOrder {

// Compares names as a file manager orders them: numbers by value ("item 2" before "item 10"),
// case ignored, under `locale`'s rules; the C locale, which Qt collates by code unit without
// numeric mode, gets the root rules instead.
QCollator collator(const QLocale &locale);

} // namespace NaturalOrder
