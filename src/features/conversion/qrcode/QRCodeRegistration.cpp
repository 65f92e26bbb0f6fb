#include "features/conversion/qrcode/QRCodeRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/qrcode/QRCodeView.h"
#include "shared/ToolRegistry.h"

namespace QRCodeRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.aliases.append({QString::fromLatin1(barcodeGeneratorID), [](ProcessingHistoryStore &history, QWidget *parent) {
                             return new QRCodeView(CodeToolMode::barcode, history, parent);
                         }});
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new QRCodeView(CodeToolMode::qrCode, history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace QRCodeRegistration
