#pragma once

#include <QList>
#include <QString>

#include "core/services/pdf/PDFPageRange.h"

// Turns the page ranges a user types ("1-3, 5") into checked ranges.
namespace PDFPageRangeParser {

// The ranges of `text` in the order written, duplicates and overlaps kept;
// never empty. Items are separated by "," and the two ends of a range by "-"
// (those ASCII characters only); white space around every piece is ignored. A
// number is an optional "+" and ASCII digits that fit a 64-bit integer, and
// must lie within 1...pageCount. Throws ProcessingError(invalidPageRange) for
// the first item that breaks these rules, and for any text when `pageCount`
// is 0 or less.
QList<PDFPageRange> parse(const QString &text, int pageCount);

} // namespace PDFPageRangeParser
