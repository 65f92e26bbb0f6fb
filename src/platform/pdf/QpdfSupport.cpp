#include "platform/pdf/QpdfSupport.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/pdf/PdfOutputFile.h"

namespace QpdfSupport {

std::shared_ptr<QPDF> makeQuietPdf()
{
    auto pdf = QPDF::create();
    pdf->setSuppressWarnings(true);
    return pdf;
}

void write(QPDF &pdf, PdfOutputFile &output, const std::function<void(QPDFWriter &)> &configure)
{
    const QByteArray path = QFile::encodeName(output.temporaryPath());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throw PdfError(PdfError::Kind::writeFailed, QString::fromLocal8Bit(std::strerror(errno)));
    FILE *file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        output.discard();
        throw PdfError(PdfError::Kind::writeFailed, QString::fromLocal8Bit(std::strerror(error)));
    }
    try {
        QPDFWriter writer(pdf, path.constData(), file, false);
        configure(writer);
        writer.write();
    } catch (const std::exception &error) {
        std::fclose(file);
        output.discard();
        throw PdfError(PdfError::Kind::writeFailed, QString::fromUtf8(error.what()));
    } catch (...) {
        std::fclose(file);
        output.discard();
        throw PdfError(PdfError::Kind::writeFailed, QStringLiteral("unknown error"));
    }
    // The writer has flushed; closing reports what the disk said last.
    if (std::fclose(file) != 0) {
        const int error = errno;
        output.discard();
        throw PdfError(PdfError::Kind::writeFailed, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace QpdfSupport
