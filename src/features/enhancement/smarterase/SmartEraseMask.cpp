/*
 * Keeps painting history as two stacks: undo and redo move the newest stroke between them and do
 * nothing when their source is empty, while a new stroke discards what could be redone.
 */
#include "features/enhancement/smarterase/SmartEraseMask.h"

void SmartEraseMask::add(const SmartEraseStroke &stroke)
{
    if (stroke.points.isEmpty())
        return;
    strokes.append(stroke);
    undoneStrokes.clear();
}

void SmartEraseMask::undo()
{
    if (!strokes.isEmpty())
        undoneStrokes.append(strokes.takeLast());
}

void SmartEraseMask::redo()
{
    if (!undoneStrokes.isEmpty())
        strokes.append(undoneStrokes.takeLast());
}

void SmartEraseMask::clear()
{
    strokes.clear();
    undoneStrokes.clear();
}
