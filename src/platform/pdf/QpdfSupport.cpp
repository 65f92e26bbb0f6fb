#include "platform/pdf/QpdfSupport.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <unistd.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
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
    // qpdf reads the document lazily, so a damaged part may only show while
    // writing: unless the output itself failed, that is the document's fault.
    const auto failure = [&](const QString &detail, const QString &source = {}) {
        const bool outputFailed = std::ferror(file) != 0;
        std::fclose(file);
        output.discard();
        if (outputFailed)
            return PdfError(PdfError::Kind::writeFailed, detail);
        return PdfError(PdfError::Kind::invalidDocument, detail, source);
    };
    try {
        QPDFWriter writer(pdf, path.constData(), file, false);
        configure(writer);
        writer.write();
    } catch (const std::bad_alloc &) {
        std::fclose(file);
        output.discard();
        throw PdfError(PdfError::Kind::writeFailed, QStringLiteral("out of memory"));
    } catch (const QPDFExc &error) {
        const QString named = QFile::decodeName(error.getFilename().c_str());
        throw failure(QString::fromUtf8(error.what()), named == output.temporaryPath() ? QString() : named);
    } catch (const std::exception &error) {
        throw failure(QString::fromUtf8(error.what()));
    } catch (...) {
        throw failure(QStringLiteral("unknown error"));
    }
    // qpdf ignores a failed flush, so a full disk may show only in the stream's error flag;
    // closing reports what the disk said last.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const int flushError = errno;
    if (std::fclose(file) != 0 || !flushed) {
        const int error = flushed ? errno : flushError;
        output.discard();
        throw PdfError(PdfError::Kind::writeFailed, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace QpdfSupport
