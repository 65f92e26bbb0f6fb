#pragma once

#include <QList>
#include <QString>

#include <optional>

// How the annotation canvas takes the pointer: add and edit drag layers and take taps; move
// pans with the left button and draws no selection.
enum class AnnotationCanvasMode {
    add,
    edit,
    move,
};

namespace AnnotationCanvasModes {

QList<AnnotationCanvasMode> all();
// The stored value: the mode's Simplified Chinese title, read from that table.
QString rawValue(AnnotationCanvasMode mode);
std::optional<AnnotationCanvasMode> fromRawValue(const QString &raw);
// The title in the current language.
QString title(AnnotationCanvasMode mode);

} // namespace AnnotationCanvasModes
