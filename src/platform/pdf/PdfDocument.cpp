#include "platform/pdf/PdfDocument.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <map>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "platform/pdf/PdfDocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/QpdfSupport.h"

namespace {

using QpdfSupport::guarded;

QRectF rectangleOf(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    const double left = std::min(r.llx, r.urx);
    const double bottom = std::min(r.lly, r.ury);
    return QRectF(left, bottom, std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
}

// Quarter turns as viewers read /Rotate: truncated to a multiple of 90.
int rotationOf(QPDFObjectHandle rotate)
{
    if (!rotate.isNumber())
        return 0;
    const double value = rotate.getNumericValue();
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return 0;
    int quarters = int(value) / 90 % 4;
    if (quarters < 0)
        quarters += 4;
    return quarters * 90;
}

bool isPasswordError(const QPDFExc &error)
{
    return error.getErrorCode() == qpdf_e_password;
}

std::shared_ptr<QPDF> openFile(const QByteArray &path, const std::string &password)
{
    auto pdf = QpdfSupport::makeQuietPdf();
    pdf->processFile(path.constData(), password.c_str());
    return pdf;
}

} // namespace

PdfDocument::PdfDocument(std::shared_ptr<Data> data)
    : m_data(std::move(data))
{
}

PdfDocument PdfDocument::open(const QString &path, const QString &password)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    if (!QFileInfo(path).isFile())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("not a file: ") + path);
    return guarded(PdfError::Kind::invalidDocument, [&] {
        auto data = std::make_shared<Data>();
        data->path = path;
        const std::string typed = password.toStdString();
        try {
            data->pdf = openFile(encodedPath, typed);
        } catch (const QPDFExc &error) {
            if (!isPasswordError(error))
                throw;
            // Older encryption takes passwords in PDFDocEncoding, not UTF-8.
            std::string converted;
            if (password.isEmpty() || !QUtil::utf8_to_pdf_doc(typed, converted) || converted == typed)
                throw PdfError(PdfError::Kind::passwordRequired, QString::fromUtf8(error.what()));
            try {
                data->pdf = openFile(encodedPath, converted);
            } catch (const QPDFExc &retryError) {
                if (isPasswordError(retryError))
                    throw PdfError(PdfError::Kind::passwordRequired, QString::fromUtf8(retryError.what()));
                throw;
            }
        }
        data->pages = data->pdf->getAllPages();
        return PdfDocument(std::move(data));
    });
}

int PdfDocument::pageCount() const
{
    return int(m_data->pages.size());
}

PdfPageGeometry PdfDocument::page(int index) const
{
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    return guarded(PdfError::Kind::invalidDocument, [&] {
        QPDFPageObjectHelper page(m_data->pages[size_t(index)]);
        PdfPageGeometry geometry;
        geometry.mediaBox = rectangleOf(page.getMediaBox(false));
        geometry.cropBox = rectangleOf(page.getCropBox(false, false));
        if (geometry.cropBox.isEmpty())
            geometry.cropBox = geometry.mediaBox;
        geometry.rotation = rotationOf(page.getAttribute("/Rotate", false));
        // Not inherited; anything but a positive number means the default.
        QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
        double value = 0;
        if (unit.getValueAsNumber(value) && std::isfinite(value) && value > 0)
            geometry.userUnit = value;
        return geometry;
    });
}

QList<PdfPageImage> PdfDocument::pageImages(int index) const
{
    if (index < 0 || index >= pageCount())
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("no page %1").arg(index));
    return guarded(PdfError::Kind::invalidDocument, [&] {
        QPDFPageObjectHelper page(m_data->pages[size_t(index)]);
        QList<PdfPageImage> images;
        for (auto &[name, image] : page.getImages()) {
            Q_UNUSED(name);
            QPDFObjectHandle dict = image.getDict();
            PdfPageImage info;
            info.width = int(dict.getKey("/Width").getIntValue());
            info.height = int(dict.getKey("/Height").getIntValue());
            QPDFObjectHandle filter = dict.getKey("/Filter");
            if (filter.isName())
                info.filters << QString::fromStdString(filter.getName());
            else if (filter.isArray()) {
                for (QPDFObjectHandle item : filter.getArrayAsVector()) {
                    if (item.isName())
                        info.filters << QString::fromStdString(item.getName());
                }
            }
            const std::shared_ptr<Buffer> raw = image.getRawStreamData();
            info.encodedData = QByteArray(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()));
            images << info;
        }
        return images;
    });
}

QString PdfDocument::version() const
{
    return guarded(PdfError::Kind::invalidDocument,
        [&] { return QString::fromStdString(m_data->pdf->getPDFVersion()); });
}

bool PdfDocument::hasAnnotations() const
{
    return guarded(PdfError::Kind::invalidDocument, [&] {
        for (const QPDFObjectHandle &page : m_data->pages) {
            QPDFObjectHandle annotations = QPDFObjectHandle(page).getKey("/Annots");
            if (annotations.isArray() && annotations.getArrayNItems() > 0)
                return true;
        }
        return false;
    });
}

void PdfDocument::writeFlattenedCopy(PdfOutputFile &output)
{
    guarded(PdfError::Kind::writeFailed, [&] {
        QPDFAcroFormDocumentHelper forms(*m_data->pdf);
        if (forms.hasAcroForm())
            forms.generateAppearancesIfNeeded();
        QPDFPageDocumentHelper(*m_data->pdf).flattenAnnotations();
    });
    // The writer's defaults pass compressed streams through unchanged and run the filters
    // that fill in the generated appearances.
    QpdfSupport::write(*m_data->pdf, output, [](QPDFWriter &writer) { writer.setPreserveEncryption(false); });
}
