#include "features/documents/pdfpassword/PDFPasswordRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/pdfpassword/PDFPasswordView.h"
#include "shared/ToolRegistry.h"

namespace PDFPasswordRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.pdfResultRank = 5;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new PDFPasswordView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace PDFPasswordRegistration
