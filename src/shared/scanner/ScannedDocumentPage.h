#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QUuid>

#include "core/models/DocumentFilterMode.h"
#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/ScanMode.h"

// One scanned page: the upright photo, the page outline in it, its filter and scan mode, and the
// straightened, filtered page that everything downstream reads. Copies share the images.
struct ScannedDocumentPage
{
    QUuid id;
    QImage rawImage;
    DocumentQuad quad;
    DocumentFilterMode filterMode = DocumentFilterMode::original;
    QImage processedImage;
    ScanMode scanMode = ScanMode::document;
    // Quarter turns clockwise, always 0...3.
    int scanRotation = 0;
    bool hasMarkup = false;

    // A new page of one image stored with `orientation`: drawn upright and used as both the raw
    // and the processed image, the whole image as its outline.
    explicit ScannedDocumentPage(
        const QImage &image, QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone);
    // Every field as given, the rotation reduced into 0...3.
    ScannedDocumentPage(QUuid id, QImage rawImage, const DocumentQuad &quad, DocumentFilterMode filterMode,
        QImage processedImage, ScanMode scanMode, int scanRotation, bool hasMarkup);

    // The page turned a quarter turn clockwise: both images turned as they are, never refiltered.
    ScannedDocumentPage rotatedClockwise() const;

    // The non-negative remainder of `rotation` by 4.
    static int reducedRotation(int rotation);
};
