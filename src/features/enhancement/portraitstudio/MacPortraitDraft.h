#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/enhancement/portraitstudio/PortraitControlGroup.h"
#include "features/enhancement/portraitstudio/PortraitEditDocument.h"
#include "features/enhancement/portraitstudio/PortraitSide.h"
#include "features/enhancement/portraitstudio/PortraitStyle.h"

// The unfinished state of the portrait studio for one queued photo.
struct MacPortraitDraft
{
    PortraitEditDocument document;
    // Oldest first, as the screen keeps them.
    QList<PortraitEditDocument> undoStack;
    QList<PortraitEditDocument> redoStack;
    int selectedFace = 0;
    PortraitControlGroup selectedGroup = PortraitControlGroup::skin;
    PortraitControl selectedControl = PortraitControl::smooth;
    PortraitSide selectedSide = PortraitSide::both;
    std::optional<PortraitStyle> selectedStyle;
    // The last exported result of this photo.
    std::optional<QString> resultPath;

    bool operator==(const MacPortraitDraft &) const = default;
};
