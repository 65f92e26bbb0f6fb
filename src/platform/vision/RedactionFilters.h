#pragma once

#include <QImage>
#include <QSize>

// Pixel operations behind redaction covers. Callable from any thread.
namespace RedactionFilters {

// `image` reduced to `size` by area averaging (each output pixel the mean of the input area it
// covers). Null for a null image or an empty size.
QImage areaReduced(const QImage &image, QSize size);

// `image` blurred with a Gaussian of `sigma` pixels; the edges are replicated outwards first,
// so border pixels are blurred as strongly as inner ones and no outside colour mixes in.
QImage edgeReplicatedBlur(const QImage &image, double sigma);

} // namespace RedactionFilters
