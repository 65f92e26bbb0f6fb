/*
 * Passes the path to `OutputFile` and turns the `FileOperationError` of a failed commit into a
 * PdfError(writeFailed) with the same message.
 */
#include "platform/pdf/PdfOutputFile.h"

#include "platform/files/FileOperationError.h"
#include "platform/pdf/PdfError.h"

PdfOutputFile::PdfOutputFile(const QString &finalPath)
    : m_file(finalPath)
{ }

void PdfOutputFile::commit()
{
    try {
        m_file.commit();
    } catch (const FileOperationError &error) {
        throw PdfError(PdfError::Kind::writeFailed, QString::fromUtf8(error.what()));
    }
}
