#include "features/documents/scan/ScanAndOCRToolRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/scan/ScanAndOCRToolView.h"
#include "shared/ToolRegistry.h"

namespace ScanAndOCRToolRegistration {

void add(ToolRegistry &registry)
{
    {
        ToolDescriptor tool;
        tool.id = QStringLiteral("scan-ocr");
        tool.category = ToolCategory::documents;
        tool.drops.append({DroppedFileKind::image, 3});
        // Opens no screen of its own.
        tool.aliases.append({QStringLiteral("scan-photo"), {}});
        tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
            return new ScanAndOCRToolView(IDScanMode::document, history, parent);
        };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QStringLiteral("scan-id");
        tool.category = ToolCategory::documents;
        tool.openEventID = QStringLiteral("scan-ocr");
        tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
            return new ScanAndOCRToolView(IDScanMode::idDocument, history, parent);
        };
        registry.add(std::move(tool));
    }
}

} // namespace ScanAndOCRToolRegistration
