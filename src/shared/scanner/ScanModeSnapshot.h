#pragma once

#include <QtGlobal>

#include "shared/scanner/ScanMode.h"

// The scan mode live frames are analysed for, and the count of times live results were made
// stale (a change of mode, a stop).
struct ScanModeSnapshot
{
    ScanMode mode = ScanMode::document;
    qint64 generation = 0;

    friend bool operator==(const ScanModeSnapshot &, const ScanModeSnapshot &) = default;
};
