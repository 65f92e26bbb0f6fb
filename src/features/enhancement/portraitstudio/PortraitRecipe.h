#pragma once

#include <QString>
#include <QUuid>

#include "features/enhancement/portraitstudio/PortraitFaceEdit.h"

// A named, saved pair of edits: one for a face and one for the whole picture.
struct PortraitRecipe
{
    QUuid id = QUuid::createUuid();
    QString name;
    PortraitFaceEdit face;
    PortraitFaceEdit global;

    bool operator==(const PortraitRecipe &) const = default;
};
