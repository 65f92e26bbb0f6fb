/*
 * Builds a page from one image or from given parts, and makes a turned copy that keeps the id of
 * the page it came from.
 */
#include "shared/scanner/ScannedDocumentPage.h"

#include "core/services/files/ImageFileRenderer.h"
#include "shared/scanner/DocumentPageTransformer.h"

// Members are initialised in the order the struct declares them, so rawImage is ready when
// processedImage copies it.
ScannedDocumentPage::ScannedDocumentPage(const QImage &image, QImageIOHandler::Transformations orientation)
    : id(QUuid::createUuid())
    , rawImage(ImageFileRenderer::normalizedImage(image, orientation))
    , quad(DocumentQuad::fullImage())
    , processedImage(rawImage)
{ }

ScannedDocumentPage::ScannedDocumentPage(QUuid pageID, QImage raw, const DocumentQuad &outline,
    DocumentFilterMode filter, QImage processed, ScanMode mode, int rotation, bool markup)
    : id(pageID)
    , rawImage(std::move(raw))
    , quad(outline)
    , filterMode(filter)
    , processedImage(std::move(processed))
    , scanMode(mode)
    , scanRotation(reducedRotation(rotation))
    , hasMarkup(markup)
{ }

ScannedDocumentPage ScannedDocumentPage::rotatedClockwise() const
{
    const DocumentPageTransformer transformer;
    // The turn count may reach 4 here, as the constructor reduces it: 3 + 1 becomes 0.
    return {id, transformer.rotateClockwise(rawImage), quad.rotatedClockwise(), filterMode,
        transformer.rotateClockwise(processedImage), scanMode, scanRotation + 1, hasMarkup};
}

int ScannedDocumentPage::reducedRotation(int rotation)
{
    // The remainder in C++ keeps the sign of the dividend, hence the second step: -1 gives -1,
    // then 3, and 5 gives 1, then 5, then 1.
    return ((rotation % 4) + 4) % 4;
}
