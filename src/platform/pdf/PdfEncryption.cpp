/*
 * Answers whether a document is encrypted and writes copies with or without protection. Both
 * writing calls hand the source's QPDF to `QpdfSupport::write` with a callback that sets the
 * encryption options on the writer.
 */
#include "platform/pdf/PdfEncryption.h"

#include <QByteArray>

#include <algorithm>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/QpdfSupport.h"

namespace {

// UTF-8 bytes of a password, overwritten when they go out of scope.
class PasswordBytes final
{
public:
    explicit PasswordBytes(const QString &password)
        : m_bytes(password.toUtf8())
    { }
    ~PasswordBytes() { std::fill(m_bytes.begin(), m_bytes.end(), '\0'); }
    // A copy would share the buffer, and the overwriting in the destructor would then detach and
    // leave the shared bytes as they were.
    PasswordBytes(const PasswordBytes &) = delete;
    PasswordBytes &operator=(const PasswordBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

} // namespace

bool PdfEncryption::isEncrypted(const PdfDocument &document)
{
    return QpdfSupport::guarded(PdfError::Kind::invalidDocument, [&] { return document.m_data->pdf->isEncrypted(); });
}

void PdfEncryption::writeProtected(
    const PdfDocument &document, PdfOutputFile &output, const QString &userPassword, const QString &ownerPassword)
{
    // Both buffers outlive the write call below, so the pointers that the callback passes on stay
    // valid.
    const PasswordBytes user(userPassword);
    const PasswordBytes owner(ownerPassword);
    QpdfSupport::write(*document.m_data->pdf, output, [&](QPDFWriter &writer) {
        writer.setR6EncryptionParameters(
            user.data(), owner.data(), true, true, true, true, true, true, qpdf_r3p_full, true);
    });
}

void PdfEncryption::writeUnprotected(const PdfDocument &document, PdfOutputFile &output)
{
    // qpdf carries the source's encryption over by default, so it has to be turned off here.
    QpdfSupport::write(*document.m_data->pdf, output, [](QPDFWriter &writer) { writer.setPreserveEncryption(false); });
}
