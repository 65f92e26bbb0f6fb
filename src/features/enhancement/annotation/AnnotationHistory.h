#pragma once

#include <QList>

#include "features/enhancement/annotation/AnnotationLayer.h"

// The layers of an annotation and its unlimited undo and redo, as whole snapshots of the list
// (each costs one reference per layer).
struct AnnotationHistory
{
    using Layers = QList<AnnotationLayer>;

    Layers layers;
    // Earlier lists, oldest first.
    QList<Layers> undoStack;
    // Undone lists, the latest undone last.
    QList<Layers> redoStack;

    // A change: the list before it becomes an undo step, redo empties.
    void commit(Layers changed);
    // The end of a drag that changed `layers` in place since `snapshot` was taken: one undo step.
    void closeDrag(Layers snapshot);
    // False, changing nothing, when there is nothing to undo (or redo).
    bool undo();
    bool redo();
    void reset();
};
