/*
 * Describes the photo library overview as a tool of the organization category and adds it to the
 * registry under the identifier from the header.
 */
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewRegistration.h"

#include <QWidget>

#include <utility>

#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "shared/ToolRegistry.h"

namespace PhotoLibraryOverviewRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    // Creates a new screen per call, owned by `parent`; the history store is ignored.
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new PhotoLibraryOverviewView(parent); };
    registry.add(std::move(tool));
}

} // namespace PhotoLibraryOverviewRegistration
