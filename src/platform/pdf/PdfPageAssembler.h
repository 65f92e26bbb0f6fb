#pragma once

#include <QString>

#include <memory>

#include "platform/pdf/PdfDocument.h"

class PdfOutputFile;

// Builds a new document from pages of opened documents, each page with its
// content, boxes, rotation, annotations and form fields. Links to pages of a
// source (explicit or named destinations, go-to actions) lead to the first copy
// of that page taken from that source, whichever order the pages come in; a link
// to a page that is not taken, or that leads nowhere, is left out. The
// new document takes nothing else of its sources: no metadata, no encryption,
// and an outline only where keepOutline asks for it. The sources stay open
// until the assembler is gone.
class PdfPageAssembler final
{
public:
    PdfPageAssembler();
    ~PdfPageAssembler();
    PdfPageAssembler(const PdfPageAssembler &) = delete;
    PdfPageAssembler &operator=(const PdfPageAssembler &) = delete;

    // Appends page `index` (0-based) of `source` after the last page. The same
    // page appended twice becomes two pages of its own. Unless `addedRotation` is
    // a multiple of 360, the page's /Rotate becomes its own rotation plus it, by
    // truncating remainder (-90 stays -90). Throws PdfError(invalidDocument) when
    // the page cannot be taken.
    void appendPage(const PdfDocument &source, int index, int addedRotation = 0);

    // Keeps the outline of `source`, under one entry titled `title` that opens the first page
    // taken from it; its entries lead to the pages taken from it. Nothing when it has no
    // outline or no page of it is taken. Applied when the document is written. Each entry is
    // read once, within PdfLimits (levels, entries, characters of a title, and bytes of the
    // titles of every kept outline together), so an outline that loops back on itself keeps the
    // entries before the loop, and one past the budget the entries read before it.
    void keepOutline(const PdfDocument &source, const QString &title);

    int pageCount() const;

    // Writes the document to `finalPath` through a temporary file beside it.
    // Throws PdfError: writeFailed, or invalidDocument when a source turns out
    // damaged while it is read for writing.
    void write(const QString &finalPath);
    void write(PdfOutputFile &output);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
