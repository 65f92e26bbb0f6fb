/*
 * Hands the registry one descriptor whose screen function builds a new view on each call, passing
 * the caller's history and parent through to it; no view exists until that function runs.
 */
#include "features/enhancement/annotation/ImageAnnotationRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/annotation/ImageAnnotationView.h"
#include "shared/ToolRegistry.h"

namespace ImageAnnotationRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QStringLiteral("image-annotation");
    tool.category = ToolCategory::enhancement;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new ImageAnnotationView(history, std::nullopt, {}, parent);
    };
    registry.add(std::move(tool));
}

} // namespace ImageAnnotationRegistration
