#include "platform/pdf/PdfPageAssembler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/pdf/PdfDocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/QpdfSupport.h"

namespace {

using QpdfSupport::guarded;

// "1.7" and extension level 3 compare as (1, 7, 3).
std::tuple<int, int, int> versionKey(const std::string &version, int extensionLevel)
{
    int major = 1;
    int minor = 3;
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2)
        return { 1, 3, 0 };
    return { major, minor, extensionLevel };
}

} // namespace

struct PdfPageAssembler::Data
{
    std::shared_ptr<QPDF> pdf;
    std::unique_ptr<QPDFPageDocumentHelper> pages;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
    // Sources are kept open: their streams are read when the result is written.
    std::vector<std::shared_ptr<PdfDocument::Data>> sources;
    std::map<const QPDF *, std::unique_ptr<QPDFAcroFormDocumentHelper>> sourceForms;
    std::string version = "1.3";
    int extensionLevel = 0;
    int pageCount = 0;
};

PdfPageAssembler::PdfPageAssembler()
    : m_data(std::make_unique<Data>())
{
    guarded(PdfError::Kind::writeFailed, [&] {
        m_data->pdf = QpdfSupport::makeQuietPdf();
        m_data->pdf->emptyPDF();
        m_data->pages = std::make_unique<QPDFPageDocumentHelper>(*m_data->pdf);
        m_data->forms = std::make_unique<QPDFAcroFormDocumentHelper>(*m_data->pdf);
    });
}

PdfPageAssembler::~PdfPageAssembler() = default;

void PdfPageAssembler::appendPage(const PdfDocument &source, int index, int addedRotation)
{
    const auto &from = source.m_data;
    if (index < 0 || index >= int(from->pages.size()))
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    guarded(PdfError::Kind::invalidDocument, [&] {
        QPDF &sourcePdf = *from->pdf;
        auto &sourceForms = m_data->sourceForms[&sourcePdf];
        if (!sourceForms)
            sourceForms = std::make_unique<QPDFAcroFormDocumentHelper>(sourcePdf);

        QPDFObjectHandle original = from->pages[size_t(index)];
        m_data->pages->addPage(QPDFPageObjectHelper(original), false);
        QPDFObjectHandle added = m_data->pdf->getAllPages().back();
        // Read from the source page, whose inherited attributes adding it has pushed onto
        // it: a second copy of one page starts as a copy of the first, rotation included.
        QPDFObjectHandle ownRotate = original.getKey("/Rotate");
        const long long own = ownRotate.isInteger() ? ownRotate.getIntValue() : 0;
        const long long rotation = addedRotation % 360 != 0 ? (own + addedRotation) % 360 : own;
        if (rotation != 0 || ownRotate.isInteger())
            added.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
        else
            added.removeKey("/Rotate");
        // Annotations become the new page's own, and form fields come along.
        if (sourceForms->hasAcroForm() || original.getKey("/Annots").isArray())
            m_data->forms->fixCopiedAnnotations(added, original, *sourceForms);

        const auto sourceVersion = versionKey(sourcePdf.getPDFVersion(), sourcePdf.getExtensionLevel());
        if (sourceVersion > versionKey(m_data->version, m_data->extensionLevel)) {
            m_data->version = sourcePdf.getPDFVersion();
            m_data->extensionLevel = sourcePdf.getExtensionLevel();
        }
        if (std::find(m_data->sources.begin(), m_data->sources.end(), from) == m_data->sources.end())
            m_data->sources.push_back(from);
        ++m_data->pageCount;
    });
}

int PdfPageAssembler::pageCount() const
{
    return m_data->pageCount;
}

void PdfPageAssembler::write(const QString &finalPath)
{
    PdfOutputFile output(finalPath);
    write(output);
    output.commit();
}

void PdfPageAssembler::write(PdfOutputFile &output)
{
    QpdfSupport::write(*m_data->pdf, output, [&](QPDFWriter &writer) {
        writer.setMinimumPDFVersion(m_data->version, m_data->extensionLevel);
        writer.setObjectStreamMode(qpdf_o_generate);
    });
}
