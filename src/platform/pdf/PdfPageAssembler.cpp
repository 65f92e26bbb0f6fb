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
#include "platform/pdf/PdfLimits.h"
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

// `text` (UTF-8) cut to its first `characters` characters.
std::string firstCharacters(const std::string &text, size_t characters)
{
    size_t at = 0;
    for (size_t counted = 0; at < text.size(); ++at) {
        // A character starts at every byte that is no continuation byte.
        if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && counted++ == characters)
            break;
    }
    return text.substr(0, at);
}

// Reads outlines within PdfLimits: each item once, 50 levels deep, 100,000 items, each title
// cut and a byte budget for the titles of every outline read by one reader.
class OutlineReader final
{
public:
    // The outline of `source`; empty when it has none or the budget is spent.
    std::vector<ReadOutlineItem> read(QPDF &source)
    {
        std::vector<ReadOutlineItem> items;
        QPDFObjectHandle root = source.getRoot().getKey("/Outlines");
        if (!root.isDictionary() || m_titleBytesLeft <= 0)
            return items;
        std::set<QPDFObjGen> seen;
        if (root.isIndirect())
            seen.insert(root.getObjGen());
        std::map<QPDFObjGen, std::string> titles;
        int left = PdfLimits::maximumOutlineItems;
        readItems(root, 1, seen, titles, left, items);
        return items;
    }

private:
    // The items below `parent`, over /First and /Next. Each object is read once, so a chain or
    // a child that leads back to an item already read ends there, as do the depth, the `left`
    // count of items and the budget. What was read before a damaged object stays.
    void readItems(QPDFObjectHandle parent, int depth, std::set<QPDFObjGen> &seen,
        std::map<QPDFObjGen, std::string> &titles, int &left, std::vector<ReadOutlineItem> &items)
    {
        try {
            QPDFObjectHandle item = parent.getKey("/First");
            while (item.isDictionary() && left > 0 && (!item.isIndirect() || seen.insert(item.getObjGen()).second)) {
                ReadOutlineItem read;
                read.title = title(item.getKey("/Title"), titles);
                if (qint64(read.title.size()) > m_titleBytesLeft) {
                    // Nothing more of any outline.
                    m_titleBytesLeft = 0;
                    left = 0;
                    return;
                }
                m_titleBytesLeft -= qint64(read.title.size());
                --left;
                read.destination = item.getKey("/Dest");
                QPDFObjectHandle action = item.getKey("/A");
                if (read.destination.isNull() && action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                    read.destination = action.getKey("/D");
                QPDFObjectHandle count = item.getKey("/Count");
                read.closed = count.isInteger() && count.getIntValue() < 0;
                if (depth < PdfLimits::maximumOutlineDepth)
                    readItems(item, depth + 1, seen, titles, left, read.kids);
                items.push_back(std::move(read));
                item = item.getKey("/Next");
            }
        } catch (const std::exception &) { }
    }

    // The text of a title, cut; a title object shared by several items is read once.
    static std::string title(QPDFObjectHandle title, std::map<QPDFObjGen, std::string> &titles)
    {
        if (!title.isString())
            return {};
        if (!title.isIndirect())
            return firstCharacters(title.getUTF8Value(), PdfLimits::maximumOutlineTitleCharacters);
        const auto known = titles.find(title.getObjGen());
        if (known != titles.end())
            return known->second;
        std::string text = firstCharacters(title.getUTF8Value(), PdfLimits::maximumOutlineTitleCharacters);
        titles.emplace(title.getObjGen(), text);
        return text;
    }

    qint64 m_titleBytesLeft = PdfLimits::maximumOutlineTitleBytes;
};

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
    // Each destination array object of a source, once remapped (nothing: no destination here).
    std::map<std::pair<const QPDF *, QPDFObjGen>, std::optional<QPDFObjectHandle>> remappedDestinations;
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
    // destination to the copy of its page; nothing when that page was not taken, or when the
    // array is no destination (longer than PdfLimits::maximumDestinationItems, or holding
    // other than a name and numbers after its page). An array object shared by many entries
    // or links is remapped once.
    std::optional<QPDFObjectHandle> remapped(QPDFObjectHandle destination, QPDF &source)
    {
        if (destination.isName() || destination.isString())
            destination = namedDestination(destination, source);
        if (destination.isDictionary())
            destination = destination.getKey("/D");
        if (!destination.isArray())
            return std::nullopt;
        if (!destination.isIndirect())
            return explicitDestination(destination, source);
        const std::pair<const QPDF *, QPDFObjGen> key {&source, destination.getObjGen()};
        auto known = remappedDestinations.find(key);
        if (known == remappedDestinations.end())
            known = remappedDestinations.emplace(key, explicitDestination(destination, source)).first;
        // Each use holds an array of its own.
        if (!known->second)
            return std::nullopt;
        return known->second->shallowCopy();
    }

    // The explicit destination array `destination` of `source` remapped as above.
    std::optional<QPDFObjectHandle> explicitDestination(QPDFObjectHandle destination, QPDF &source)
    {
        const int count = destination.getArrayNItems();
        if (count < 1 || count > PdfLimits::maximumDestinationItems)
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
        // The kind of view and its numbers, as direct values of the new document.
        std::vector<QPDFObjectHandle> items {copy->second};
        for (int i = 1; i < count; ++i) {
            QPDFObjectHandle item = destination.getArrayItem(i);
            if (i == 1 && item.isName())
                items.push_back(QPDFObjectHandle::newName(item.getName()));
            else if (i > 1 && item.isInteger())
                items.push_back(QPDFObjectHandle::newInteger(item.getIntValue()));
            else if (i > 1 && item.isReal())
                items.push_back(QPDFObjectHandle::newReal(item.getRealValue()));
            else if (i > 1 && item.isNull())
                items.push_back(QPDFObjectHandle::newNull());
            else
                return std::nullopt;
        }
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
        OutlineReader reader;
        for (const KeptOutline &kept : keptOutlines) {
            QPDF &source = *kept.source->pdf;
            const auto first = std::find_if(
                appended.begin(), appended.end(), [&](const AppendedPage &page) { return page.source == &source; });
            if (first == appended.end())
                continue;
            const std::vector<ReadOutlineItem> outline = reader.read(source);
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
