/*
 * Moves whole layer lists between the current value and two stacks: undo and redo each push the
 * current list before taking the other stack's last one, and a new change empties what could be
 * redone.
 */
#include "features/enhancement/annotation/AnnotationHistory.h"

void AnnotationHistory::commit(Layers changed)
{
    undoStack.append(layers);
    layers = std::move(changed);
    redoStack.clear();
}

void AnnotationHistory::closeDrag(Layers snapshot)
{
    undoStack.append(std::move(snapshot));
    redoStack.clear();
}

bool AnnotationHistory::undo()
{
    if (undoStack.isEmpty())
        return false;
    redoStack.append(layers);
    layers = undoStack.takeLast();
    return true;
}

bool AnnotationHistory::redo()
{
    if (redoStack.isEmpty())
        return false;
    undoStack.append(layers);
    layers = redoStack.takeLast();
    return true;
}

void AnnotationHistory::reset()
{
    *this = {};
}
