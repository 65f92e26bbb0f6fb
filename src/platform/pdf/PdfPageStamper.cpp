/*
 * Builds a new PDF from the source's pages and draws a chosen overlay page on top of each page
 * that has one. Form fields and annotations are first flattened into the source's page content,
 * then the pages are copied one by one into an empty target. An overlay page becomes a form
 * XObject, shared by the pages that use it, and placement() turns it to match the page's rotation.
 * The target is written last, after all pages are in place.
 */
#include "platform/pdf/PdfPageStamper.h"

#include <map>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/QpdfSupport.h"

namespace PdfPageStamper {

namespace {

using QpdfSupport::guarded;

// At most four decimals, so 595.27559 becomes 595.2756. PDF content has no exponent notation,
// which ordinary stream output of a double could produce.
std::string stampNumber(double value)
{
    return QPDFObjectHandle::newReal(value, 4).unparse();
}

// The matrix that lays a form drawn in the displayed frame of a page turned by `rotate`
// degrees onto the page's media box `box`.
std::string placement(int rotate, const QPDFObjectHandle::Rectangle &box)
{
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    // Brings any multiple of 90 into 0 to 270: -90 becomes 270 and 450 becomes 90. Other angles
    // are laid down unturned.
    switch (((rotate % 360) + 360) % 360) {
    case 90:
        // On a box of 0 0 595 842 this gives "0 1 -1 0 595 0": the overlay's origin lands on the
        // lower right corner (595, 0), which a quarter turn clockwise shows at the lower left.
        return "0 1 -1 0 " + stampNumber(box.llx + width) + " " + stampNumber(box.lly);
    case 180:
        return "-1 0 0 -1 " + stampNumber(box.llx + width) + " " + stampNumber(box.lly + height);
    case 270:
        return "0 -1 1 0 " + stampNumber(box.llx) + " " + stampNumber(box.lly + height);
    default:
        return "1 0 0 1 " + stampNumber(box.llx) + " " + stampNumber(box.lly);
    }
}

} // namespace

void stamp(PdfDocument &source, const QString &overlayPath, const QList<int> &overlayOfPage, PdfOutputFile &output)
{
    const std::shared_ptr<PdfDocument::Data> &from = source.m_data;
    std::shared_ptr<QPDF> target;
    // Declared outside the lambda so that both documents live until the write at the end; qpdf may
    // read the data of copied streams only then.
    std::shared_ptr<QPDF> overlay;
    guarded(PdfError::Kind::invalidDocument, [&] {
        QPDF &sourcePdf = *from->pdf;
        QPDFAcroFormDocumentHelper forms(sourcePdf);
        // Flattening draws the appearance streams of the fields, so missing ones have to be
        // generated first or the field values would not show. Both steps change the source
        // document in memory.
        if (forms.hasAcroForm())
            forms.generateAppearancesIfNeeded();
        QPDFPageDocumentHelper(sourcePdf).flattenAnnotations();

        if (!overlayPath.isEmpty()) {
            overlay = QpdfSupport::makeQuietPdf();
            overlay->processFile(overlayPath.toStdString().c_str());
        }
        const std::vector<QPDFPageObjectHelper> overlayPages
            = overlay ? QPDFPageDocumentHelper(*overlay).getAllPages() : std::vector<QPDFPageObjectHelper>();

        target = QpdfSupport::makeQuietPdf();
        target->emptyPDF();
        QPDFPageDocumentHelper pages(*target);
        // Keyed by overlay page index. With overlayOfPage 0, 0, 1 the first two pages share one
        // form, and the overlay page is copied into the target once.
        std::map<int, QPDFObjectHandle> forms_;
        const std::vector<QPDFPageObjectHelper> sourcePages = QPDFPageDocumentHelper(sourcePdf).getAllPages();
        for (size_t index = 0; index < sourcePages.size(); ++index) {
            pages.addPage(sourcePages[index], false);
            // addPage() stores a copy of a page from another document, so the copy is fetched from
            // the end of the target. The edits below leave the source page alone.
            QPDFPageObjectHelper page(target->getAllPages().back());
            QPDFObjectHandle dict = page.getObjectHandle();
            dict.removeKey("/Annots");
            // A list shorter than the document, a negative entry, an index past the overlay's end
            // or an empty overlay path leaves the page copied without a stamp.
            const int chosen = int(index) < overlayOfPage.size() ? overlayOfPage.at(int(index)) : -1;
            if (chosen < 0 || chosen >= int(overlayPages.size()))
                continue;
            auto form = forms_.find(chosen);
            if (form == forms_.end()) {
                QPDFObjectHandle made = QPDFPageObjectHelper(overlayPages[size_t(chosen)]).getFormXObjectForPage(false);
                form = forms_.emplace(chosen, target->copyForeignObject(made)).first;
            }
            // True asks for a copy of its own when the dictionary is inherited or indirect, so
            // that the entries added here do not show up on other pages sharing it.
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                dict.replaceKey("/Resources", resources);
            }
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (!xobjects.isDictionary()) {
                xobjects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
            }
            std::string name = "/OrvantaStamp";
            // Finds a free name, so a resource the page already draws is not replaced: if
            // /OrvantaStamp is taken, /OrvantaStamp1 is tried next.
            for (int suffix = 1; xobjects.hasKey(name); ++suffix)
                name = "/OrvantaStamp" + std::to_string(suffix);
            xobjects.replaceKey(name, form->second);
            QPDFObjectHandle rotate = dict.getKey("/Rotate");
            const QPDFObjectHandle::Rectangle box = page.getMediaBox(true).getArrayAsRectangle();
            // Opens a saved graphics state before the page's own content; the Q appended below
            // restores it. Without the pair, a matrix or clip left by the page would shift or cut
            // the stamp. The newline before Q keeps it apart from the page's last token.
            page.addPageContents(QPDFObjectHandle::newStream(target.get(), "q\n"), true);
            page.addPageContents(QPDFObjectHandle::newStream(target.get(),
                                     "\nQ\nq " + placement(rotate.isInteger() ? int(rotate.getIntValue()) : 0, box)
                                         + " cm " + name + " Do Q\n"),
                false);
        }
    });
    QpdfSupport::write(*target, output, [](QPDFWriter &writer) { writer.setObjectStreamMode(qpdf_o_generate); });
}

} // namespace PdfPageStamper
