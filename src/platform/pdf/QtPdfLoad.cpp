/*
 * Opens the file with qpdf as a trial, discards that document, and lets Qt Pdf load the path only
 * if no PdfError came.
 */
#include "platform/pdf/QtPdfLoad.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"

namespace QtPdfLoad {

QPdfDocument::Error load(QPdfDocument &document, const QString &path, const QString &password)
{
    try {
        (void)PdfDocument::open(path, password);
    } catch (const PdfError &error) {
        // All kinds but passwordRequired count as an invalid file.
        return error.kind() == PdfError::Kind::passwordRequired ? QPdfDocument::Error::IncorrectPassword
                                                                : QPdfDocument::Error::InvalidFileFormat;
    }
    document.setPassword(password);
    return document.load(path);
}

} // namespace QtPdfLoad
