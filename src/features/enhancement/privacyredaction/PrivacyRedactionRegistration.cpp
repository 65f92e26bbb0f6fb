#include "features/enhancement/privacyredaction/PrivacyRedactionRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"
#include "shared/ToolRegistry.h"

namespace PrivacyRedactionRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QStringLiteral("privacy-redaction");
    tool.category = ToolCategory::enhancement;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new PrivacyRedactionView(history, std::nullopt, parent);
    };
    registry.add(std::move(tool));
}

} // namespace PrivacyRedactionRegistration
