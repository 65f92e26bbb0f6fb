#pragma once

#include <QtGlobal>

// One page of an organized PDF: a 0-based page of the source and the degrees added to that
// page's own rotation.
struct OrganizedPageConfig
{
    qint64 originalIndex = 0;
    qint64 rotationAngle = 0;

    bool operator==(const OrganizedPageConfig &) const = default;
};
