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
        tool.id = QStringLiteral("similar-photos");
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new SimilarPhotoReviewView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QStringLiteral("high-resolution-photos");
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new HighResolutionPhotoView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QStringLiteral("screenshot-review");
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new ScreenshotReviewView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QStringLiteral("blur-photo-review");
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new BlurPhotoReviewView(parent); };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QStringLiteral("burst-photo-review");
        tool.category = ToolCategory::organization;
        tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new BurstPhotoReviewView(parent); };
        registry.add(std::move(tool));
    }
}

} // namespace PhotoReviewRegistration
