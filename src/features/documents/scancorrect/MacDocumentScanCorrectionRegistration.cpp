#include "features/documents/scancorrect/MacDocumentScanCorrectionRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"
#include "shared/ToolRegistry.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace MacDocumentScanCorrectionRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.isWide = true;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new MacDocumentScanCorrectionView(MacTaskCoordinator::shared().correction(), &history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace MacDocumentScanCorrectionRegistration
