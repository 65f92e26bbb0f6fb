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
#include <qpdf/QPDFNameTreeObjectHelper.hh>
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
        return {1, 3, 0};
    return {major, minor, extensionLevel};
}

// An outline item of a source as read: its title, destination (explicit, named or in a go-to
// action) and whether it opens closed, with its children.
struct ReadOutlineItem
{
    std::string title;
    QPDFObjectHandle destination;
    bool closed = false;
    std::vector<ReadOutlineItem> kids;
};

// Bounds of an outline read from a source: levels below the root, and items in all.
constexpr int maximumOutlineDepth = 50;
constexpr int maximumOutlineItems = 100000;

// The items below `parent`, over /First and /Next. Each object is read once, so a chain or a
// child that leads back to an item already read ends there, as do the depth and the `left`
// count of items. What was read before a damaged object stays.
void readOutlineItems(
    QPDFObjectHandle parent, int depth, std::set<QPDFObjGen> &seen, int &left, std::vector<ReadOutlineItem> &items)
{
    try {
        QPDFObjectHandle item = parent.getKey("/First");
        while (item.isDictionary() && left > 0 && (!item.isIndirect() || seen.insert(item.getObjGen()).second)) {
            --left;
            ReadOutlineItem read;
            QPDFObjectHandle title = item.getKey("/Title");
            if (title.isString())
                read.title = title.getUTF8Value();
            read.destination = item.getKey("/Dest");
            QPDFObjectHandle action = item.getKey("/A");
            if (read.destination.isNull() && action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                read.destination = action.getKey("/D");
            QPDFObjectHandle count = item.getKey("/Count");
            read.closed = count.isInteger() && count.getIntValue() < 0;
            if (depth < maximumOutlineDepth)
                readOutlineItems(item, depth + 1, seen, left, read.kids);
            items.push_back(std::move(read));
            item = item.getKey("/Next");
        }
    } catch (const std::exception &) { }
}

// The outline of `source`, within the bounds above; empty when it has none.
std::vector<ReadOutlineItem> readOutline(QPDF &source)
{
    std::vector<ReadOutlineItem> items;
    QPDFObjectHandle root = source.getRoot().getKey("/Outlines");
    if (!root.isDictionary())
        return items;
    std::set<QPDFObjGen> seen;
    if (root.isIndirect())
        seen.insert(root.getObjGen());
    int left = maximumOutlineItems;
    readOutlineItems(root, 1, seen, left, items);
    return items;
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
    // The name tree of each source's named destinations, once looked into.
    std::map<const QPDF *, std::unique_ptr<QPDFNameTreeObjectHelper>> sourceNames;
    std::vector<AppendedPage> appended;
    // The first copy of each source page.
    std::map<std::pair<const QPDF *, QPDFObjGen>, QPDFObjectHandle> copies;
    std::vector<KeptOutline> keptOutlines;
    bool destinationsDone = false;
    std::string version = "1.3";
    int extensionLevel = 0;
    int pageCount = 0;

    // The destination the name `name` (a name in the catalog's /Dests, or a string in the
    // /Dests name tree) stands for in `source`; null when it names none.
    QPDFObjectHandle namedDestination(QPDFObjectHandle name, QPDF &source)
    {
        QPDFObjectHandle root = source.getRoot();
        if (name.isName()) {
            QPDFObjectHandle dests = root.getKey("/Dests");
            return dests.isDictionary() ? dests.getKey(name.getName()) : QPDFObjectHandle::newNull();
        }
        auto &tree = sourceNames[&source];
        if (!tree) {
            QPDFObjectHandle names = root.getKey("/Names");
            QPDFObjectHandle dests = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
            if (!dests.isDictionary())
                return QPDFObjectHandle::newNull();
            tree = std::make_unique<QPDFNameTreeObjectHelper>(dests, source);
        }
        QPDFObjectHandle found;
        if (!tree->findObject(name.getUTF8Value(), found))
            return QPDFObjectHandle::newNull();
        return found;
    }

    // `destination` of `source` (explicit, named, or a dictionary holding one) as an explicit
    // destination to the copy of its page; nothing when that page was not taken.
    std::optional<QPDFObjectHandle> remapped(QPDFObjectHandle destination, QPDF &source)
    {
        if (destination.isName() || destination.isString())
            destination = namedDestination(destination, source);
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

    // Points the copied links of every appended page at the copies of their target pages, and
    // drops the links whose target page is not in the new document.
    void remapLinks()
    {
        for (AppendedPage &page : appended) {
            QPDFObjectHandle originals = page.original.getKey("/Annots");
            QPDFObjectHandle copied = page.added.getKey("/Annots");
            if (!originals.isArray() || !copied.isArray() || originals.getArrayNItems() != copied.getArrayNItems())
                continue;
            std::vector<QPDFObjectHandle> kept;
            for (int i = 0; i < originals.getArrayNItems(); ++i) {
                bool keep = true;
                try {
                    keep = remapLink(originals.getArrayItem(i), copied.getArrayItem(i), *page.source);
                } catch (const std::exception &) {
                    // A link that cannot be read stays as it was copied.
                }
                if (keep)
                    kept.push_back(copied.getArrayItem(i));
            }
            if (kept.size() == size_t(copied.getArrayNItems()))
                continue;
            if (kept.empty())
                page.added.removeKey("/Annots");
            else
                page.added.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
        }
    }

    // Leads the copy of a link within the document to the copy of its target page; false when
    // that page is not in the new document (or the link leads nowhere), so the link goes.
    bool remapLink(QPDFObjectHandle original, QPDFObjectHandle copy, QPDF &source)
    {
        if (!original.isDictionary() || !copy.isDictionary() || !original.getKey("/Subtype").isNameAndEquals("/Link"))
            return true;
        if (original.hasKey("/Dest")) {
            const auto destination = remapped(original.getKey("/Dest"), source);
            if (destination)
                copy.replaceKey("/Dest", *destination);
            return destination.has_value();
        }
        QPDFObjectHandle action = original.getKey("/A");
        QPDFObjectHandle copiedAction = copy.getKey("/A");
        if (!action.isDictionary() || !copiedAction.isDictionary() || !action.getKey("/S").isNameAndEquals("/GoTo"))
            return true;
        const auto destination = remapped(action.getKey("/D"), source);
        if (!destination)
            return false;
        // A copy of its own, so an action shared with another link is left alone.
        QPDFObjectHandle own = copiedAction.shallowCopy();
        own.replaceKey("/D", *destination);
        copy.replaceKey("/A", own);
        return true;
    }

    // New outline items for `items` of `source`, with their children.
    std::vector<QPDFObjectHandle> copiedOutlineItems(const std::vector<ReadOutlineItem> &items, QPDF &source)
    {
        std::vector<QPDFObjectHandle> copied;
        for (const ReadOutlineItem &item : items) {
            QPDFObjectHandle copy = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            copy.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.title));
            try {
                if (const auto destination = remapped(item.destination, source))
                    copy.replaceKey("/Dest", *destination);
            } catch (const std::exception &) {
                // An entry whose destination cannot be read keeps its title.
            }
            const std::vector<QPDFObjectHandle> kids = copiedOutlineItems(item.kids, source);
            const int shown = chainOutlineItems(copy, kids);
            if (!kids.empty())
                copy.replaceKey(
                    "/Count", QPDFObjectHandle::newInteger(item.closed ? -static_cast<long long>(kids.size()) : shown));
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
            const auto first = std::find_if(
                appended.begin(), appended.end(), [&](const AppendedPage &page) { return page.source == &source; });
            if (first == appended.end())
                continue;
            const std::vector<ReadOutlineItem> outline = readOutline(source);
            if (outline.empty())
                continue;
            QPDFObjectHandle entry = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            entry.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(kept.title));
            entry.replaceKey("/Dest", QPDFObjectHandle::newArray({first->added, QPDFObjectHandle::newName("/Fit")}));
            const int shown = chainOutlineItems(entry, copiedOutlineItems(outline, source));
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
