#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

#include "platform/pdf/PdfRendererProcesses.h"
#include "platform/threading/CancellationToken.h"

// Draws pages of a PDF file with Qt Pdf, in the bounded renderer processes of
// PdfRendererProcesses, never in this process. Its drawing calls are safe from
// several threads at once, and each waits only for a renderer process.
class PdfPageRenderer final
{
public:
    // The largest side of a rendered picture, in pixels.
    static constexpr int maximumPixelSide = 16384;

    // Loads the document at `path` in a renderer, opening an encrypted one with `password`.
    // Throws PdfError(invalidDocument) when it cannot be loaded and
    // PdfError(passwordRequired) when the password does not open it.
    explicit PdfPageRenderer(const QString &path, const QString &password = {});
    ~PdfPageRenderer();
    PdfPageRenderer(const PdfPageRenderer &) = delete;
    PdfPageRenderer &operator=(const PdfPageRenderer &) = delete;

    // A page being drawn when `cancellation` is cancelled ends with CancellationError.
    void setCancellation(const CancellationToken &cancellation) { m_cancellation = cancellation; }

    int pageCount() const;

    // The displayed size of page `index` in points: its crop box with the
    // page's rotation applied. Throws PdfError(invalidDocument) for an index
    // outside the document.
    QSizeF pageSize(int index) const;

    // Page `index` as a viewer shows it: its displayed box, upright, with its
    // annotations, on opaque white (Format_RGB32), stretched to exactly
    // `pixelSize`. Throws PdfError(renderFailed) when the page cannot be drawn
    // or the size is empty or larger than maximumPixelSide, and
    // PdfError(pageTooLargeToDraw) when drawing it broke the renderer's bounds
    // (the next page goes to a new renderer).
    QImage render(int index, QSize pixelSize) const;

    // The same at `scale` pixels per point, each side rounded and at least 1.
    QImage render(int index, double scale) const;

    // The page as Qt Pdf draws it, before it is put on paper: pass it to onWhite() (on any
    // thread) for what render() gives. Throws as render() does.
    QImage renderUnpapered(int index, QSize pixelSize) const;
    // The same lent to `use` without a copy, valid during the call only.
    void renderUnpapered(int index, QSize pixelSize, const std::function<void(const QImage &)> &use) const;
    // `drawn` composited onto opaque white (Format_RGB32), in place where it can be.
    static QImage onWhite(QImage drawn);

    // A page that shows nothing but the JPEG `jpeg` over its whole box, upright, drawn at
    // `pixelSize` without Qt Pdf, so on any thread: decoded (scaled while decoding where it
    // can be), stretched to that size, opaque (Format_RGB32). Null when it cannot be decoded, and
    // for a JPEG past JpegDecoder::exceedsDecodingBound() (its page is for Qt Pdf to draw).
    static QImage renderJpegPage(const QByteArray &jpeg, QSize pixelSize);
    // The same for a JPEG over `placed` (fractions of the page, y down) on white paper: a
    // reduction takes the area each pixel covers. Null when it cannot be decoded, and when
    // it would be enlarged to anything but the whole page.
    static QImage renderJpegPage(const QByteArray &jpeg, QSize pixelSize, const QRectF &placed);
    // The memory a renderJpegPage() call holds at most, in bytes: the page picture and the
    // decoder's buffer.
    static qint64 jpegPageBytes(const QByteArray &jpeg, QSize pixelSize);
    // The same page encoded as JPEG at `qualityPercent` without decoding it, when `jpeg` is
    // stored at exactly `pixelSize` in a form JpegRequantizer takes; empty otherwise.
    static QByteArray requantizedJpegPage(const QByteArray &jpeg, QSize pixelSize, int qualityPercent);

    // Pages drawn by every renderer of this process so far.
    static qint64 pagesRendered();
    // Of those, the pages Qt Pdf drew.
    static qint64 pagesDrawnByQtPdf();
    // The most bytes the decoders of renderJpegPage() have held at one time so far
    // (JpegDecoder::bufferBytes() of the JPEGs being decoded).
    static qint64 largestJpegBufferBytesAtOnce();

private:
    // Throws PdfError(renderFailed) for a page or size that cannot be drawn.
    void checkDrawable(int index, QSize pixelSize) const;

    PdfRendererProcesses::Document m_document;
    QList<QSizeF> m_pageSizes;
    CancellationToken m_cancellation;
};
