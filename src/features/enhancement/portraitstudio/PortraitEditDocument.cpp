/*
 * Caps the face edits a document starts with and answers whether it changes anything; strokes and
 * the background flag never count.
 */
#include "features/enhancement/portraitstudio/PortraitEditDocument.h"

#include <algorithm>

PortraitEditDocument::PortraitEditDocument(int faceCount)
    : faces(std::clamp(faceCount, 0, maximumFaces))
{ }

bool PortraitEditDocument::hasEffect() const
{
    return global.hasEffect()
        || std::any_of(faces.cbegin(), faces.cend(), [](const PortraitFaceEdit &face) { return face.hasEffect(); });
}
