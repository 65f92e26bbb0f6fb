#pragma once

// Internal to the PDF layer: helpers shared by the sources that use qpdf.

#include <QString>

#include <exception>
#include <functional>
#include <memory>

#include "platform/pdf/PdfError.h"

class QPDF;
class QPDFWriter;
class PdfOutputFile;

namespace QpdfSupport {

// A new QPDF object that keeps its warnings to itself.
std::shared_ptr<QPDF> makeQuietPdf();

// Writes `pdf` into the output's temporary file (created exclusively), after
// `configure` has set up the writer. Throws PdfError: writeFailed when the
// output could not be written, invalidDocument when the document turned out
// damaged while it was read for writing (naming the damaged file as its
// source when qpdf does). A partial temporary file is removed.
void write(QPDF &pdf, PdfOutputFile &output, const std::function<void(QPDFWriter &)> &configure);

// Runs `work`; any exception it throws other than PdfError becomes PdfError(kind).
template <typename Work> decltype(auto) guarded(PdfError::Kind kind, Work &&work)
{
    try {
        return work();
    } catch (const PdfError &) {
        throw;
    } catch (const std::exception &error) {
        throw PdfError(kind, QString::fromUtf8(error.what()));
    } catch (...) {
        throw PdfError(kind, QStringLiteral("unknown error"));
    }
}

} // namespace QpdfSupport
