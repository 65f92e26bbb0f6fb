#pragma once

#include <QRectF>
#include <QUuid>

#include "features/enhancement/privacyredaction/RedactionKind.h"

// One area to redact, normalised to the upright image (0 to 1, origin at the top left).
struct RedactionCandidate
{
    QUuid id;
    QRectF rect;
    RedactionKind kind = RedactionKind::manual;
    bool isConfirmed = false;

    bool operator==(const RedactionCandidate &) const = default;
};
