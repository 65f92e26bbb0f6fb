#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "features/enhancement/imageresize/CropGeometry.h"

// The ratio chips shared by the inline preview and the full-screen editor.
struct CropRatioChip
{
    QString title;
    // Stable name for object names: "free", "original", "avatar" or the preset's raw value.
    QString name;
    std::function<bool()> isSelected;
    std::function<void()> apply;
};

// Free, original, 1:1 and the ten preset chips, acting on `geometry`. The ID-photo chips are
// selected by the width alone, or by both fields when `idChipsCompareBothFields`. The original
// chip yields to 1:1 or a preset whose shape the photo has, so at most one chip is selected.
QList<CropRatioChip> cropRatioChips(CropGeometry &geometry, bool idChipsCompareBothFields);
