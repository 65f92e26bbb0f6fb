#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Barcodes of any symbology (ZXing). Callable from any thread.
namespace Barcodes {

// Whether the image holds at least one readable code of any format (searched hard).
bool containsCode(const QImage &image);

// A black-on-white code of `format` ("EAN-13", "QRCode", ... as ZXing names them) holding
// `text`, drawn at `size`; a null image when the format or text is not accepted.
QImage draw(const QString &format, const QString &text, QSize size);

} // namespace Barcodes
