/*
 * Both operations follow one path: trim the password, open the input, write to a temporary file,
 * reopen that file to check it, then commit. An empty password is refused before any file is
 * touched. Failures to open the input become input or password errors, while a PdfError from
 * writing or checking becomes unableToWrite, except for damage found in the input during the
 * write. The final path is returned only after the commit.
 */
#include "core/services/pdf/PDFPasswordService.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <optional>

#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfEncryption.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOutputFile.h"

namespace {

const QLatin1String ownerPrefix("own-");
// Part of the hashed input: another value here gives a different owner password for the same user
// password.
const QByteArray ownerSalt = QByteArrayLiteral("pakid:");

// A private copy of a password, overwritten when it goes out of scope.
class SecretText final
{
public:
    explicit SecretText(QString text)
        : m_text(std::move(text))
    {
        // QString shares its buffer between copies. Detaching here gives this object its own
        // characters, so the destructor overwrites the ones used and leaves the caller's string
        // intact.
        m_text.detach();
    }
    ~SecretText() { std::fill(m_text.begin(), m_text.end(), QChar(u'\0')); }
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Runs a write of the opened document: damage that qpdf meets only while it
// reads the document for writing is the input's fault (invalidPDF).
template <typename Write> void writeReadingDamage(Write &&write)
{
    try {
        write();
    } catch (const PdfError &error) {
        // Converted here, inside the callers' try blocks, because their own PdfError handler would
        // report the same damage as unableToWrite.
        if (error.kind() == PdfError::Kind::invalidDocument)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        throw;
    }
}

void wipe(QByteArray &bytes)
{
    // The non-const begin() detaches a shared array first, so this reaches the original bytes only
    // when `bytes` is their sole holder.
    std::fill(bytes.begin(), bytes.end(), '\0');
}

} // namespace

PDFPasswordService::PDFPasswordService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QString PDFPasswordService::trimmedPassword(const QString &password)
{
    return password.trimmed();
}

QString PDFPasswordService::ownerPassword(const QString &trimmedPassword)
{
    QByteArray input = ownerSalt + trimmedPassword.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
    wipe(input);
    // Eight digest bytes make 16 hexadecimal digits, 20 characters with the prefix. The result
    // depends on the password alone, so equal passwords give equal owner passwords.
    return ownerPrefix + QString::fromLatin1(digest.left(8).toHex());
}

QString PDFPasswordService::outputPath(const QString &stem) const
{
    QString name = stem;
    // A slash in the stem would otherwise be read as a folder separator.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(m_exporter.directoryPath())
        .filePath(name + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".pdf"));
}

QString PDFPasswordService::protect(const QString &path, const QString &password) const
{
    const SecretText user(trimmedPassword(password));
    if (user.text().isEmpty())
        throw PDFPasswordError(PDFPasswordError::Kind::emptyPassword);

    // Declared outside the try block because the document is still needed for the write and the
    // page count comparison.
    std::optional<PdfDocument> document;
    try {
        document.emplace(PdfDocument::open(path));
        if (document->pageCount() <= 0)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
    } catch (const PdfError &) {
        throw ProcessingError(ProcessingError::Kind::invalidPDF);
    }

    const QString finalPath = outputPath(QStringLiteral("protected-pdf"));
    PdfOutputFile output(finalPath);
    try {
        const SecretText owner(ownerPassword(user.text()));
        writeReadingDamage([&] { PdfEncryption::writeProtected(*document, output, user.text(), owner.text()); });
        // The copy must refuse to open without the password and open with it.
        bool opensWithoutPassword = true;
        try {
            PdfDocument::open(output.temporaryPath());
        } catch (const PdfError &error) {
            // Only passwordRequired proves that the copy asks for a password. Success or any other
            // error leaves this true, and the copy is rejected below.
            opensWithoutPassword = error.kind() != PdfError::Kind::passwordRequired;
        }
        const PdfDocument written = PdfDocument::open(output.temporaryPath(), user.text());
        // Opening with the password is not enough: the copy must also report encryption and have
        // as many pages as the input.
        if (opensWithoutPassword || !PdfEncryption::isEncrypted(written)
            || written.pageCount() != document->pageCount())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        // Must stay after the checks, since it puts the file under its final name.
        output.commit();
    } catch (const PdfError &) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return finalPath;
}

QString PDFPasswordService::unlock(const QString &path, const QString &password) const
{
    const SecretText typed(trimmedPassword(password));
    if (typed.text().isEmpty())
        throw PDFPasswordError(PDFPasswordError::Kind::emptyPassword);

    std::optional<PdfDocument> document;
    bool encrypted = false;
    try {
        document.emplace(PdfDocument::open(path, typed.text()));
        encrypted = PdfEncryption::isEncrypted(*document);
    } catch (const PdfError &error) {
        // Sorted out first, so that a wrong password is not reported as a damaged file.
        if (error.kind() == PdfError::Kind::passwordRequired)
            throw PDFPasswordError(PDFPasswordError::Kind::incorrectPassword);
        throw ProcessingError(ProcessingError::Kind::invalidPDF);
    }
    // A document without encryption can open even though a password was given, so this needs its
    // own test after opening.
    if (!encrypted)
        throw PDFPasswordError(PDFPasswordError::Kind::notProtected);

    const QString finalPath = outputPath(QStringLiteral("unlocked-pdf"));
    PdfOutputFile output(finalPath);
    try {
        writeReadingDamage([&] { PdfEncryption::writeUnprotected(*document, output); });
        // Opened without a password on purpose: a copy that still asks for one throws PdfError
        // here and ends as unableToWrite.
        const PdfDocument written = PdfDocument::open(output.temporaryPath());
        if (PdfEncryption::isEncrypted(written) || written.pageCount() != document->pageCount())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        output.commit();
    } catch (const PdfError &) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return finalPath;
}
