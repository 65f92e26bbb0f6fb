#include "platform/pdf/PdfOutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/pdf/PdfError.h"

PdfOutputFile::PdfOutputFile(const QString &finalPath)
    : m_finalPath(finalPath)
{
    const QFileInfo info(finalPath);
    m_temporaryPath = info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".partial"));
}

PdfOutputFile::~PdfOutputFile()
{
    if (!m_committed)
        discard();
}

qint64 PdfOutputFile::size() const
{
    return FileOperations::fileSize(m_committed ? m_finalPath : m_temporaryPath).value_or(-1);
}

void PdfOutputFile::commit()
{
    if (m_committed)
        return;
    try {
        FileOperations::moveNoReplace(m_temporaryPath, m_finalPath);
    } catch (const FileOperationError &error) {
        throw PdfError(PdfError::Kind::writeFailed, QString::fromUtf8(error.what()));
    }
    m_committed = true;
}

void PdfOutputFile::discard()
{
    ::unlink(QFile::encodeName(m_temporaryPath).constData());
}
