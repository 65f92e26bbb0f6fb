#pragma once

// Internal to the PDF layer: whether a page is too large for a renderer to draw.

class QPDFObjectHandle;

namespace PdfPageImageJudgement {

// Whether page `page` makes a renderer decode more than PdfLimits lets a page draw (see
// PdfDocument::holdsOversizedImage). What was read before damage in the document counts.
bool isTooLarge(QPDFObjectHandle page);

} // namespace PdfPageImageJudgement
