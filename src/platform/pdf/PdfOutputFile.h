#pragma once

#include <QString>

// A new file being written under a hidden temporary name beside its final
// name. commit() moves it into place without ever replacing an existing file;
// an output that is not committed is removed, so a failed run leaves nothing.
class PdfOutputFile final
{
public:
    explicit PdfOutputFile(const QString &finalPath);
    ~PdfOutputFile();
    PdfOutputFile(const PdfOutputFile &) = delete;
    PdfOutputFile &operator=(const PdfOutputFile &) = delete;

    const QString &finalPath() const { return m_finalPath; }
    // Where writers put the bytes; they create it exclusively.
    const QString &temporaryPath() const { return m_temporaryPath; }

    // The size of the file written so far; -1 when there is none.
    qint64 size() const;

    // Renames the temporary file to the final path. Throws PdfError(writeFailed)
    // when that fails or something is already there.
    void commit();

    // Removes the temporary file, if any, so the next writer can start afresh.
    void discard();

private:
    QString m_finalPath;
    QString m_temporaryPath;
    bool m_committed = false;
};
