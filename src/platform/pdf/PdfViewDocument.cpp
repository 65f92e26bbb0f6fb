/*
 * Loads a PDF's page sizes once through a shared page renderer, turning load failures into a null
 * result, and later passes drawing to that same renderer.
 */
#include "platform/pdf/PdfViewDocument.h"

#include <QFileInfo>

#include <exception>
#include <utility>

#include "platform/pdf/PdfPageRenderer.h"

PdfViewDocument::PdfViewDocument(QString path, QList<QSizeF> pageSizes, std::shared_ptr<const PdfPageRenderer> renderer)
    : m_path(std::move(path))
    , m_pageSizes(std::move(pageSizes))
    , m_renderer(std::move(renderer))
{ }

std::shared_ptr<const PdfViewDocument> PdfViewDocument::load(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    try {
        auto renderer = std::make_shared<const PdfPageRenderer>(path);
        QList<QSizeF> sizes;
        sizes.reserve(renderer->pageCount());
        for (int index = 0; index < renderer->pageCount(); ++index)
            sizes.append(renderer->pageSize(index));
        if (sizes.isEmpty())
            return {};
        // The constructor is private, which rules out std::make_shared here.
        return std::shared_ptr<const PdfViewDocument>(new PdfViewDocument(path, std::move(sizes), std::move(renderer)));
    } catch (const std::exception &) {
        // Errors while opening or measuring end here, so callers test for null; drawPage() lets
        // its exceptions through.
        return {};
    }
}

QSizeF PdfViewDocument::pageSize(int index) const
{
    // The range is tested first because QList::at() requires a valid index.
    return index >= 0 && index < pageCount() ? m_pageSizes.at(index) : QSizeF();
}

QImage PdfViewDocument::drawPage(int index, QSize pixelSize) const
{
    return m_renderer->render(index, pixelSize);
}
