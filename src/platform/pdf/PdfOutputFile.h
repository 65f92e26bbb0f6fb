#pragma once

#include <QString>

#include "platform/files/OutputFile.h"

// A new PDF written through OutputFile; commit() throws PdfError(writeFailed) instead.
class PdfOutputFile final
{
public:
    explicit PdfOutputFile(const QString &finalPath);

    const QString &finalPath() const { return m_file.finalPath(); }
    // Where writers put the bytes; they create it exclusively.
    const QString &temporaryPath() const { return m_file.temporaryPath(); }

    // The size of the file written so far; -1 when there is none.
    qint64 size() const { return m_file.size(); }

    // Syncs and renames the temporary file to the final path. Throws PdfError(writeFailed)
    // when that fails or something is already there.
    void commit();

    // Removes the temporary file, if any, so the next writer can start afresh.
    void discard() { m_file.discard(); }

private:
    OutputFile m_file;
};
