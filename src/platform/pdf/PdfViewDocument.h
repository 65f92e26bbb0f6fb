#pragma once

#include <QString>

#include <memory>

class QPdfDocument;
class QThread;

// Opens PDF files for Qt Pdf's page views away from the thread that shows them.
namespace PdfViewDocument {

// Loads the PDF at `path` on the calling thread and hands the document to `owner`'s thread,
// where views may use it. Nothing when the file is missing, damaged, locked or has no pages.
// The document is deleted on its owner's thread once the last copy is gone.
std::shared_ptr<QPdfDocument> load(const QString &path, QThread *owner);

} // namespace PdfViewDocument
