#include "platform/pdf/PdfViewDocument.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QThread>

#include "platform/pdf/QtPdfLoad.h"

namespace PdfViewDocument {

std::shared_ptr<QPdfDocument> load(const QString &path, QThread *owner)
{
    if (!owner || !QFileInfo(path).isFile())
        return {};
    auto document = std::make_unique<QPdfDocument>();
    if (QtPdfLoad::load(*document, path) != QPdfDocument::Error::None || document->pageCount() <= 0)
        return {};
    document->moveToThread(owner);
    // The last copy may go on any thread: the owner's event loop deletes the document.
    return std::shared_ptr<QPdfDocument>(document.release(), [](QPdfDocument *doc) { doc->deleteLater(); });
}

} // namespace PdfViewDocument
