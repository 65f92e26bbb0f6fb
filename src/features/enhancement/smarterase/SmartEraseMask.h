#pragma once

#include <QList>

#include "features/enhancement/smarterase/SmartEraseStroke.h"

// The painted strokes, oldest first, and the strokes taken back by undo.
struct SmartEraseMask
{
    QList<SmartEraseStroke> strokes;
    QList<SmartEraseStroke> undoneStrokes;

    bool isEmpty() const { return strokes.isEmpty(); }
    // Appends a stroke with points and empties the redo list; a stroke without points does nothing.
    void add(const SmartEraseStroke &stroke);
    void undo();
    void redo();
    void clear();

    bool operator==(const SmartEraseMask &) const = default;
};
