#pragma once

#include <QRectF>

#include <optional>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitFaceGeometry.h"
#include "platform/image/ImageRecipe.h"
#include "platform/image/RecipeColor.h"

// The result of one portrait analysis: soft one-channel masks (0 outside, 1 inside) covering
// exactly `extent`, lazy until a renderer draws them, with the measured skin colour and the
// geometry of each analysed face. Coordinates are pixels with the origin at the lower left.
struct PortraitMasks
{
    QRectF extent;
    ImageRecipe skin;
    ImageRecipe facialSkin;
    ImageRecipe midfaceFoldZone;
    ImageRecipe underEye;
    ImageRecipe eyesDetail;
    ImageRecipe lips;
    ImageRecipe teeth;
    ImageRecipe cheeksBlush;
    ImageRecipe highlightZone;
    ImageRecipe shadowZone;
    std::optional<ImageRecipe> personForeground;
    RecipeColor meanSkinColor;
    double faceWidth = 0;
    // Largest first.
    std::vector<PortraitFaceGeometry> faces;
    int faceCount = 0;
    // Share of canvas pixels whose skin value reaches 101 of 255.
    double skinCoverage = 0;
};
