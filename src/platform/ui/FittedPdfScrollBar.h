#pragma once

class QPdfView;

// The vertical scroll bar of a page view whose pages fit its width. The bar takes some of that
// width and the pages get shorter, so a document that needs the bar only while it has none would
// show and hide it for ever, one queued re-layout after the other. The bar follows the view's own
// size instead, which the bar does not change: shown while the pages, laid out at the view's whole
// width, are taller than the view; hidden otherwise. Other zoom modes keep the bar as needed.
namespace FittedPdfScrollBar {

// Sets the bar of `view` now and again whenever its size, document, pages or layout change.
void keep(QPdfView *view);

// The height of the document of `view`, its margins and spacing included, laid out as the view
// does with its pages fitted to `width`; 0 without a document.
int documentHeight(const QPdfView &view, int width);

} // namespace FittedPdfScrollBar
