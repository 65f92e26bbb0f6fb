#pragma once

#include <QString>

#include "core/services/files/FileExportService.h"

// Puts an open password on a PDF, or writes an unprotected copy of a
// protected one. The input is read where it lies and never changed or copied;
// each output is a new "<stem>-<UUID>.pdf" in the exporter's folder, written
// under a hidden temporary name, checked, and only then renamed, so a failed
// call leaves no file. Passwords are trimmed of white space and line breaks at
// both ends; inner spaces stay. Stateless and synchronous; callable from any
// thread.
class PDFPasswordService final
{
public:
    explicit PDFPasswordService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // Writes "protected-pdf-<UUID>.pdf": AES-256 (revision 6) with the
    // metadata encrypted, the trimmed password as the user password and
    // ownerPassword() of it as the owner password; no permission is withheld.
    // Throws PDFPasswordError(emptyPassword) before the file is opened;
    // ProcessingError(invalidPDF) when the file cannot be opened without a
    // password (damaged, or already protected), has no page, or turns out
    // damaged while it is written; ProcessingError(unableToWrite)
    // when writing fails or the written file does not ask for the password.
    QString protect(const QString &path, const QString &password) const;

    // Writes "unlocked-pdf-<UUID>.pdf", not encrypted, with everything else of
    // the document kept: pages, outline, links, document information and
    // metadata, forms and attachments. The password may be the user or the
    // owner password. Throws PDFPasswordError: emptyPassword before the file
    // is opened, incorrectPassword when the password opens nothing,
    // notProtected for a document without encryption; ProcessingError:
    // invalidPDF for a file that cannot be read as a PDF, unableToWrite when
    // writing fails or the copy does not reopen unencrypted with the same
    // page count.
    QString unlock(const QString &path, const QString &password) const;

    // The password as used: white space and line breaks trimmed at both ends.
    static QString trimmedPassword(const QString &password);

    // The owner password that goes with a trimmed user password: "own-" and
    // the first 8 bytes of SHA-256 over the UTF-8 of "pakid:" and the
    // password, in lower-case hexadecimal (20 characters in all).
    static QString ownerPassword(const QString &trimmedPassword);

    bool operator==(const PDFPasswordService &) const = default;

private:
    // "<exporter folder>/<stem, each / as ->-<UUID>.pdf".
    QString outputPath(const QString &stem) const;

    FileExportService m_exporter;
};
