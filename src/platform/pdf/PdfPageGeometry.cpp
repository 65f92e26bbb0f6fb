/*
 * Derives a page's visible box, then its rotated size from that box.
 */
#include "platform/pdf/PdfPageGeometry.h"

QRectF PdfPageGeometry::displayBox() const
{
    // Viewers built on pdfium do the same.
    QRectF media = mediaBox;
    if (media.width() <= 0 || media.height() <= 0)
        media = QRectF(0, 0, 612, 792);
    if (cropBox.width() <= 0 || cropBox.height() <= 0)
        return media;
    const QRectF clipped = cropBox.intersected(media);
    // Boxes that do not overlap give a zero-sized result at the crop box's corner.
    return clipped.isValid() ? clipped : QRectF(cropBox.topLeft(), QSizeF(0, 0));
}

QSizeF PdfPageGeometry::displaySize() const
{
    const QSizeF size = displayBox().size();
    // At 90 or 270 the sides swap: 612 x 792 becomes 792 x 612.
    return rotation % 180 == 0 ? size : size.transposed();
}
