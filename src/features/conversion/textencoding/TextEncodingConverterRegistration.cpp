#include "features/conversion/textencoding/TextEncodingConverterRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/textencoding/TextEncodingConverterView.h"
#include "shared/ToolRegistry.h"

namespace TextEncodingConverterRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new TextEncodingConverterView(history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace TextEncodingConverterRegistration
