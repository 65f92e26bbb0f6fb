#pragma once

#include <QString>

class PdfDocument;
class PdfOutputFile;

// Password protection of whole documents, written with qpdf. Passwords are
// handed to the library directly, never to a program's command line.
class PdfEncryption final
{
public:
    // Whether the document is encrypted, even when it opened without a password.
    static bool isEncrypted(const PdfDocument &document);

    // Writes `document` into the output's temporary file encrypted with
    // AES-256 (security handler revision 6), its metadata encrypted too and
    // every permission granted. The passwords are taken as UTF-8, as that
    // revision reads them. Throws PdfError(writeFailed).
    static void writeProtected(
        const PdfDocument &document, PdfOutputFile &output, const QString &userPassword, const QString &ownerPassword);

    // Writes `document` into the output's temporary file without encryption
    // and otherwise as it is: pages, outline, links, document information,
    // metadata, forms and attachments. Throws PdfError(writeFailed).
    static void writeUnprotected(const PdfDocument &document, PdfOutputFile &output);
};
