#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

#include "platform/threading/CancellationToken.h"

// The processes of our page renderer program (orvanta-pdf-renderer), where Qt Pdf loads
// documents and draws their pages, never in this process: a few kept running, each under a bound
// on its address space and on its processor time per page; a drawn page comes back through
// shared memory. A renderer that leaves or breaks its bound is replaced, and its page fails as
// too large to draw. Each renderer keeps the documents it loaded last. Safe from any thread: a
// caller waits for a free renderer, then for its answer, and never for work on a thread pool.
namespace PdfRendererProcesses {

struct Document
{
    QString path;
    // Sent to the renderer over its socket only.
    QString password;
    // The file's modification time (ns since the epoch) and size, which say when it changed.
    qint64 modified = 0;
    qint64 size = 0;
};

// The displayed size in points of each page of `document`, loaded afresh in a renderer. Throws
// PdfError(invalidDocument) when Qt Pdf cannot load it (or not within the bounds),
// PdfError(passwordRequired) when the password does not open it.
QList<QSizeF> open(const Document &document);

// Page `index` of `document` drawn at exactly `pixels` on a transparent picture, as Qt Pdf
// draws it. Throws PdfError(pageTooLargeToDraw) when the renderer broke its bounds or left on
// the way, PdfError(renderFailed) when Qt Pdf cannot draw the page or no renderer can start,
// and CancellationError when `cancellation` is cancelled before the page is back (its renderer
// is stopped).
QImage render(const Document &document, int index, QSize pixels, const CancellationToken &cancellation = {});
// The same page lent to `use` in the renderer's shared memory, with no copy: the picture and any
// copy of it are valid during the call only (keep one through QImage::copy()).
void render(const Document &document, int index, QSize pixels, const std::function<void(const QImage &)> &use,
    const CancellationToken &cancellation = {});

// The most renderers that run at once: the machine's processor count, at most 4.
int maximumCount();
// The address space a renderer may take besides twice the picture it draws, and its processor
// time per page.
qint64 addressSpaceBytes();
int processorSecondsPerPage();

// The process ids of the renderers running now.
QList<qint64> processIds();
// Called, on the caller's thread, with a renderer's process id each time a request has been
// sent to it; for tests that stop a renderer in the middle of a page. Empty to stop.
void setRequestSentHandler(std::function<void(qint64 processId)> handler);

} // namespace PdfRendererProcesses
