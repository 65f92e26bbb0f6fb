#include "platform/pdf/PdfPageAssembler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFOutlineObjectHelper.hh>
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
        return {1, 3, 0};
    return {major, minor, extensionLevel};
}

// Makes `kids` (outline items of the new document, in order) the children of `parent`;
// returns how many items show below `parent` when it is open.
int chainOutlineItems(QPDFObjectHandle parent, const std::vector<QPDFObjectHandle> &kids)
{
    int shown = 0;
    for (size_t k = 0; k < kids.size(); ++k) {
        QPDFObjectHandle kid = kids[k];
        kid.replaceKey("/Parent", parent);
        if (k > 0)
            kid.replaceKey("/Prev", kids[k - 1]);
        if (k + 1 < kids.size())
            kid.replaceKey("/Next", kids[k + 1]);
        QPDFObjectHandle count = kid.getKey("/Count");
        shown += 1 + (count.isInteger() && count.getIntValue() > 0 ? int(count.getIntValue()) : 0);
    }
    if (!kids.empty()) {
        parent.replaceKey("/First", kids.front());
        parent.replaceKey("/Last", kids.back());
    }
    return shown;
}

} // namespace

struct PdfPageAssembler::Data
{
    struct AppendedPage
    {
        QPDFObjectHandle added;
        QPDFObjectHandle original;
        QPDF *source = nullptr;
    };

    struct KeptOutline
    {
        std::shared_ptr<PdfDocument::Data> source;
        std::string title;
    };

    std::shared_ptr<QPDF> pdf;
    std::unique_ptr<QPDFPageDocumentHelper> pages;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
    // Sources are kept open: their streams are read when the result is written.
    std::vector<std::shared_ptr<PdfDocument::Data>> sources;
    std::map<const QPDF *, std::unique_ptr<QPDFAcroFormDocumentHelper>> sourceForms;
    std::map<const QPDF *, std::unique_ptr<QPDFOutlineDocumentHelper>> sourceOutlines;
    std::vector<AppendedPage> appended;
    // The first copy of each source page.
    std::map<std::pair<const QPDF *, QPDFObjGen>, QPDFObjectHandle> copies;
    std::vector<KeptOutline> keptOutlines;
    bool destinationsDone = false;
    std::string version = "1.3";
    int extensionLevel = 0;
    int pageCount = 0;

    QPDFOutlineDocumentHelper &outlinesOf(QPDF &source)
    {
        auto &helper = sourceOutlines[&source];
        if (!helper)
            helper = std::make_unique<QPDFOutlineDocumentHelper>(source);
        return *helper;
    }

    // `destination` of `source` (explicit, named, or a dictionary holding one) as an explicit
    // destination to the copy of its page; nothing when that page was not taken.
    std::optional<QPDFObjectHandle> remapped(QPDFObjectHandle destination, QPDF &source)
    {
        if (destination.isName() || destination.isString())
            destination = outlinesOf(source).resolveNamedDest(destination);
        if (destination.isDictionary())
            destination = destination.getKey("/D");
        if (!destination.isArray() || destination.getArrayNItems() < 1)
            return std::nullopt;
        QPDFObjectHandle target = destination.getArrayItem(0);
        QPDFObjGen page = target.getObjGen();
        if (target.isInteger()) {
            // Some writers give a page number where a page belongs.
            const std::vector<QPDFObjectHandle> &all = source.getAllPages();
            const long long index = target.getIntValue();
            if (index < 0 || index >= static_cast<long long>(all.size()))
                return std::nullopt;
            page = all[size_t(index)].getObjGen();
        }
        const auto copy = copies.find({&source, page});
        if (copy == copies.end())
            return std::nullopt;
        std::vector<QPDFObjectHandle> items {copy->second};
        for (int i = 1; i < destination.getArrayNItems(); ++i)
            items.push_back(QPDFObjectHandle::parse(destination.getArrayItem(i).unparseResolved()));
        return QPDFObjectHandle::newArray(items);
    }

    // Points the copied links of every appended page at the copies of their target pages.
    void remapLinks()
    {
        for (AppendedPage &page : appended) {
            QPDFObjectHandle originals = page.original.getKey("/Annots");
            QPDFObjectHandle copied = page.added.getKey("/Annots");
            if (!originals.isArray() || !copied.isArray() || originals.getArrayNItems() != copied.getArrayNItems())
                continue;
            for (int i = 0; i < originals.getArrayNItems(); ++i) {
                try {
                    remapLink(originals.getArrayItem(i), copied.getArrayItem(i), *page.source);
                } catch (const std::exception &) {
                    // A link that cannot be read stays as it was copied.
                }
            }
        }
    }

    void remapLink(QPDFObjectHandle original, QPDFObjectHandle copy, QPDF &source)
    {
        if (!original.isDictionary() || !copy.isDictionary() || !original.getKey("/Subtype").isNameAndEquals("/Link"))
            return;
        if (original.hasKey("/Dest")) {
            if (const auto destination = remapped(original.getKey("/Dest"), source))
                copy.replaceKey("/Dest", *destination);
            return;
        }
        QPDFObjectHandle action = original.getKey("/A");
        QPDFObjectHandle copiedAction = copy.getKey("/A");
        if (!action.isDictionary() || !copiedAction.isDictionary() || !action.getKey("/S").isNameAndEquals("/GoTo"))
            return;
        if (const auto destination = remapped(action.getKey("/D"), source)) {
            // A copy of its own, so an action shared with another link is left alone.
            QPDFObjectHandle own = copiedAction.shallowCopy();
            own.replaceKey("/D", *destination);
            copy.replaceKey("/A", own);
        }
    }

    // New outline items for `items` of `source`, with their children.
    std::vector<QPDFObjectHandle> copiedOutlineItems(std::vector<QPDFOutlineObjectHelper> items, QPDF &source)
    {
        std::vector<QPDFObjectHandle> copied;
        for (QPDFOutlineObjectHelper &item : items) {
            QPDFObjectHandle copy = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            copy.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.getTitle()));
            if (const auto destination = remapped(item.getDest(), source))
                copy.replaceKey("/Dest", *destination);
            const std::vector<QPDFObjectHandle> kids = copiedOutlineItems(item.getKids(), source);
            const int shown = chainOutlineItems(copy, kids);
            if (!kids.empty())
                copy.replaceKey("/Count",
                    QPDFObjectHandle::newInteger(item.getCount() < 0 ? -static_cast<long long>(kids.size()) : shown));
            copied.push_back(copy);
        }
        return copied;
    }

    // Each kept outline under an entry of its own, at the top of the new document's outline.
    void buildOutline()
    {
        std::vector<QPDFObjectHandle> entries;
        for (const KeptOutline &kept : keptOutlines) {
            QPDF &source = *kept.source->pdf;
            QPDFOutlineDocumentHelper &outlines = outlinesOf(source);
            const auto first = std::find_if(
                appended.begin(), appended.end(), [&](const AppendedPage &page) { return page.source == &source; });
            if (first == appended.end() || !outlines.hasOutlines())
                continue;
            QPDFObjectHandle entry = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            entry.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(kept.title));
            entry.replaceKey("/Dest", QPDFObjectHandle::newArray({first->added, QPDFObjectHandle::newName("/Fit")}));
            const int shown = chainOutlineItems(entry, copiedOutlineItems(outlines.getTopLevelOutlines(), source));
            if (shown > 0)
                entry.replaceKey("/Count", QPDFObjectHandle::newInteger(shown));
            entries.push_back(entry);
        }
        if (entries.empty())
            return;
        QPDFObjectHandle root = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(chainOutlineItems(root, entries)));
        pdf->getRoot().replaceKey("/Outlines", root);
    }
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
        m_data->appended.push_back({added, original, &sourcePdf});
        m_data->copies.emplace(std::pair {&sourcePdf, original.getObjGen()}, added);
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

void PdfPageAssembler::keepOutline(const PdfDocument &source, const QString &title)
{
    m_data->keptOutlines.push_back({source.m_data, title.toStdString()});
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
    if (!m_data->destinationsDone) {
        // Every page is in place now, so links and entries may lead forward as well as back.
        guarded(PdfError::Kind::invalidDocument, [&] {
            m_data->remapLinks();
            m_data->buildOutline();
        });
        m_data->destinationsDone = true;
    }
    QpdfSupport::write(*m_data->pdf, output, [&](QPDFWriter &writer) {
        writer.setMinimumPDFVersion(m_data->version, m_data->extensionLevel);
        writer.setObjectStreamMode(qpdf_o_generate);
    });
}
