#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

// A PDF opened for the page views: its file and the displayed size of each page, read once.
// Its pages are drawn on request by the PdfPageRenderer it opened, on whatever thread asks
// (the renderer's drawing is safe from several threads at once), so the document is loaded in
// a renderer process once, not once a page.
class PdfPageRenderer;

class PdfViewDocument final
{
public:
    // Reads the PDF at `path` on the calling thread. Null when the file is missing, damaged,
    // locked or has no pages.
    static std::shared_ptr<const PdfViewDocument> load(const QString &path);

    const QString &path() const { return m_path; }
    int pageCount() const { return int(m_pageSizes.size()); }
    // The displayed size of page `index` in points; empty outside the document.
    QSizeF pageSize(int index) const;

    // Page `index` drawn on white at `pixelSize`, on the calling thread. Throws PdfError when
    // the file no longer opens or the page cannot be drawn at that size.
    QImage drawPage(int index, QSize pixelSize) const;

private:
    PdfViewDocument(QString path, QList<QSizeF> pageSizes, std::shared_ptr<const PdfPageRenderer> renderer);

    QString m_path;
    QList<QSizeF> m_pageSizes;
    std::shared_ptr<const PdfPageRenderer> m_renderer;
};
