/*
 * Fills the registry with one descriptor per review tool, each made of an identifier, the
 * organization category and a function that builds the screen. No screen is created here: the
 * registry keeps the functions, and a widget comes into being when one is called.
 */
#include "features/organization/photoreview/PhotoReviewRegistration.h"

#include <QWidget>

#include <utility>

#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "features/organization/photoreview/HighResolutionPhotoView.h"
#include "features/organization/photoreview/ScreenshotReviewView.h"
#include "features/organization/photoreview/SimilarPhotoReviewView.h"
#include "shared/ToolRegistry.h"

namespace PhotoReviewRegistration {

void add(ToolRegistry &registry)
{
    {
        ToolDescriptor tool;
        tool.id = QString::fromLatin1(similarPhotosID);
        tool.category = ToolCategory::organization;
        // The history store is part of the signature but goes unused, as these screens are built
        // from a parent alone. The parent, when there is one, owns the new widget.
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new SimilarPhotoReviewView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        // HighResolutionPhotoView::toolID is this same constant, so the registered identifier and
        // the screen's own cannot drift apart.
        tool.id = QString::fromLatin1(highResolutionPhotosID);
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new HighResolutionPhotoView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QString::fromLatin1(screenshotReviewID);
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new ScreenshotReviewView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QString::fromLatin1(blurPhotoReviewID);
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new BlurPhotoReviewView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QString::fromLatin1(burstPhotoReviewID);
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new BurstPhotoReviewView(parent); };
        registry.add(std::move(tool));
    }
}

} // namespace PhotoReviewRegistration
