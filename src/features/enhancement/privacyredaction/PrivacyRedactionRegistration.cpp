/*
 * Builds the redaction tool's descriptor, whose screen function makes the view on demand, and
 * moves it into the given registry.
 */
#include "features/enhancement/privacyredaction/PrivacyRedactionRegistration.h"

#include <QWidget>

#include <utility>

#include "core/services/files/ToolInputHandoff.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"
#include "shared/ToolRegistry.h"

namespace PrivacyRedactionRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    // A picture another tool hands on (its follow-up links) is the screen's input.
    tool.screen = [id = tool.id](ProcessingHistoryStore &history, QWidget *parent) {
        // An absent or empty hand-off becomes nullopt, so the screen opens without a picture; of
        // several paths the first is used.
        const auto handed = ToolInputHandoff::shared().consumeInput(id);
        return new PrivacyRedactionView(
            history, handed && !handed->isEmpty() ? std::optional(handed->first()) : std::nullopt, parent);
    };
    registry.add(std::move(tool));
}

} // namespace PrivacyRedactionRegistration
