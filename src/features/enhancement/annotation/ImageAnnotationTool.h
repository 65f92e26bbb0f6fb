#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The kinds of layer the annotation screen adds.
enum class ImageAnnotationTool {
    arrow,
    rectangle,
    highlight,
    text,
    magnifier,
    mosaic,
    number,
};

// The colours new layers take, fixed sRGB so canvas and file agree in any theme.
enum class AnnotationColorChoice {
    red,
    yellow,
    blue,
    green,
    white,
    black,
};

namespace ImageAnnotationTools {

QList<ImageAnnotationTool> all();
// The stored value: the tool's Simplified Chinese name, read from that table.
QString rawValue(ImageAnnotationTool tool);
QString title(ImageAnnotationTool tool);
// The system symbol of its chip.
QString symbol(ImageAnnotationTool tool);
// A short ASCII name for object names ("arrow", ...).
QString name(ImageAnnotationTool tool);

QList<AnnotationColorChoice> colors();
QString rawValue(AnnotationColorChoice choice);
QColor uiColor(AnnotationColorChoice choice);

} // namespace ImageAnnotationTools
