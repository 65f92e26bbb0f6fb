#pragma once

#include <QList>

#include "features/enhancement/portraitstudio/PortraitFaceEdit.h"
#include "features/enhancement/portraitstudio/PortraitProtectionStroke.h"

// The edit of one photo: one edit per analysed face, the whole-picture edit and the protection strokes.
struct PortraitEditDocument
{
    static constexpr int maximumFaces = 5;

    QList<PortraitFaceEdit> faces;
    PortraitFaceEdit global;
    bool protectBackground = true;
    QList<PortraitProtectionStroke> protectionStrokes;

    PortraitEditDocument() = default;
    // min(faceCount, 5) default face edits.
    explicit PortraitEditDocument(int faceCount);

    bool hasEffect() const;

    bool operator==(const PortraitEditDocument &) const = default;
};
