/*
 * Lays PDF pages out in a scrolling column and fills them with pictures drawn in the background. A
 * new document, mode, margin, spacing or size recomputes the page rectangles; those changes and
 * scrolling lead to drawWanted(), which frees distant pictures and starts drawings up to a small
 * limit. Each finished drawing calls it again, until nothing near the view is missing. A token and
 * a generation number tie a drawing to its document, so that results for an earlier one are
 * dropped.
 */
#include "platform/ui/PdfPagesView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/pdf/PdfViewDocument.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// A page that could not be drawn: it shows its placeholder, whatever the reason.
struct PdfPageDrawFailure
{
    static PdfPageDrawFailure from(const std::exception_ptr &) { return {}; }
};

// Pages of one view drawn at once: enough to keep a renderer per page busy without taking
// the pool from other work.
constexpr int pagesDrawnAtOnce = 2;
// In pixels, the unit of the bar's value.
constexpr int scrollStep = 20;
// The placeholder's words on the white of a page, in every theme.
const QColor placeholderInk(110, 110, 115);

} // namespace

PdfPagesView::PdfPagesView(std::function<QString(int number)> failedPageText, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_failedPageText(std::move(failedPageText))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden at first; applyBarPolicy() decides from then on. Qt's as-needed policy is not used,
    // as it would follow the viewport, which the bar itself narrows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(scrollStep);
}

PdfPagesView::~PdfPagesView()
{
    // Drawings still queued skip their work; answers never come, as the calls' context goes.
    m_token.cancel();
}

void PdfPagesView::setDocument(std::shared_ptr<const PdfViewDocument> document)
{
    m_token.cancel();
    m_token = CancellationToken();
    // An answer with an older generation returns before finishDrawing() can lower the count, which
    // is why m_drawing may start again from 0 while old drawings are still running.
    ++m_generation;
    m_drawing = 0;
    m_document = std::move(document);
    // Fresh entries drop the old pictures and failed flags. There is one entry for each page even
    // in single mode, where the pages not shown have empty rectangles.
    m_pages = QList<Page>(m_document ? m_document->pageCount() : 0);
    // This can reach drawWanted() through scrollContentsBy() at once; the new pages still have
    // empty rectangles, so nothing is drawn before the layout.
    verticalScrollBar()->setValue(0);
    updateDescription();
    layOutAgain();
}

void PdfPagesView::setPageMode(PageMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    layOutAgain();
}

void PdfPagesView::setDocumentMargins(const QMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    layOutAgain();
}

void PdfPagesView::setPageSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    layOutAgain();
}

void PdfPagesView::layOutAgain()
{
    relayout();
    // When the bar comes or goes, the viewport changes width and resizeEvent() lays the pages out
    // once more.
    applyBarPolicy();
    viewport()->update();
    drawWanted();
}

int PdfPagesView::shownPageCount() const
{
    if (!m_document)
        return 0;
    // The minimum gives 0, not 1, for a document without pages.
    return m_mode == PageMode::continuous ? m_document->pageCount() : std::min(1, m_document->pageCount());
}

int PdfPagesView::documentHeight(int width) const
{
    if (!m_document)
        return 0;
    // At least 1, so that a width smaller than the margins gives no negative heights. With margins
    // of 6 and a gap of 8, a 612x792 point page at width 612 gets room 600 and height 776, and the
    // total is 12 + 776 + 8 = 796. relayout() uses the same arithmetic; the two must stay in step,
    // or the bar would not match the layout.
    const int room = std::max(1, width - m_margins.left() - m_margins.right());
    int height = m_margins.top() + m_margins.bottom();
    for (int index = 0; index < shownPageCount(); ++index) {
        const QSizeF points = m_document->pageSize(index);
        if (points.width() > 0)
            height += qRound(points.height() * room / points.width());
        height += m_spacing;
    }
    return height;
}

void PdfPagesView::relayout()
{
    const int room = std::max(1, viewport()->width() - m_margins.left() - m_margins.right());
    int y = m_margins.top();
    for (int index = 0; index < m_pages.size(); ++index) {
        Page &page = m_pages[index];
        // An empty rectangle is what marks a page as not shown: painting and drawing skip it, and
        // drawWanted() lets its picture go.
        if (index >= shownPageCount()) {
            page.rect = {};
            continue;
        }
        const QSizeF points = m_document->pageSize(index);
        const int height = points.width() > 0 ? qRound(points.height() * room / points.width()) : 0;
        page.rect = QRect(m_margins.left(), y, room, height);
        y += height + m_spacing;
    }
    m_height = m_document ? y + m_margins.bottom() : 0;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, viewport()->height()));
    // A height of 2000 in a viewport of 600 gives the range 0 to 1400. Shrinking the range can
    // move the value and so call scrollContentsBy(), which is why the rectangles are finished
    // first.
    bar->setRange(0, std::max(0, m_height - viewport()->height()));
}

void PdfPagesView::applyBarPolicy()
{
    // The area inside the frame, bar included, so the result does not depend on whether the bar is
    // showing.
    const QRect room = contentsRect();
    const Qt::ScrollBarPolicy policy
        = documentHeight(room.width()) > room.height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

QRect PdfPagesView::pageRect(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return {};
    return m_pages.at(index).rect.translated(0, -verticalScrollBar()->value());
}

PdfPagesView::PageState PdfPagesView::pageState(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return PageState::waiting;
    const Page &page = m_pages.at(index);
    if (page.failed)
        return PageState::failed;
    return page.picture.isNull() ? PageState::waiting : PageState::drawn;
}

QString PdfPagesView::failedPageText(int index) const
{
    // Indexes start at 0, the page numbers given to the callback at 1.
    return pageState(index) == PageState::failed && m_failedPageText ? m_failedPageText(index + 1) : QString();
}

QSize PdfPagesView::pixelSizeOf(const Page &page) const
{
    // Device pixels: a page 600 wide at a ratio of 1.5 needs a picture 900 wide. drawWanted() also
    // compares against this size to find pictures made for another layout or screen.
    const qreal ratio = devicePixelRatioF();
    return {qRound(page.rect.width() * ratio), qRound(page.rect.height() * ratio)};
}

std::pair<int, int> PdfPagesView::keptRows() const
{
    const int top = verticalScrollBar()->value();
    const int screen = std::max(1, viewport()->height());
    // Scrolled to 1000 in a viewport of 600, rows 400 to 2200 are kept.
    return {top - screen, top + 2 * screen};
}

void PdfPagesView::drawWanted()
{
    if (!m_document)
        return;
    const auto [keptTop, keptBottom] = keptRows();
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // QRect::bottom() is the last row inside the rectangle, so a page on rows 0 to 99 lies outside
    // a range that begins at 100.
    const auto within = [](const QRect &rect, int from, int to) {
        return !rect.isEmpty() && rect.bottom() >= from && rect.top() < to;
    };
    // Pictures far from the view go; they are drawn again when the view comes back to them.
    for (Page &page : m_pages) {
        if (!page.picture.isNull() && !within(page.rect, keptTop, keptBottom))
            page.picture = {};
    }
    // A hidden view still frees pictures but starts no drawing; the Show event calls this again.
    if (!isVisible())
        return;
    // A null picture has an empty size, so one comparison covers pages never drawn and pages whose
    // size has changed. An outdated picture stays on show until its replacement arrives.
    const auto wanted = [&](const Page &page) {
        return !page.failed && !page.drawing && !pixelSizeOf(page).isEmpty()
            && page.picture.size() != pixelSizeOf(page);
    };
    // The pages in view, from the top, then those below them and those above.
    QList<int> order;
    for (int index = 0; index < m_pages.size(); ++index) {
        if (within(m_pages.at(index).rect, top, bottom))
            order.append(index);
    }
    for (int index = 0; index < m_pages.size(); ++index) {
        if (within(m_pages.at(index).rect, bottom, keptBottom) && !within(m_pages.at(index).rect, top, bottom))
            order.append(index);
    }
    // Backwards, so that the page nearest to the view comes first.
    for (int index = int(m_pages.size()) - 1; index >= 0; --index) {
        if (within(m_pages.at(index).rect, keptTop, top) && !within(m_pages.at(index).rect, top, bottom))
            order.append(index);
    }
    for (const int index : std::as_const(order)) {
        // The rest wait: finishDrawing() calls this function again and works out the order afresh
        // from the scroll position of that moment.
        if (m_drawing >= pagesDrawnAtOnce)
            break;
        if (wanted(m_pages.at(index)))
            startDrawing(index);
    }
}

void PdfPagesView::startDrawing(int index)
{
    Page &page = m_pages[index];
    page.drawing = true;
    ++m_drawing;
    const QSize pixels = pixelSizeOf(page);
    const quint64 generation = m_generation;
    // The work holds its own share of the document and its own copy of the token, so a
    // setDocument() in the meantime does not take the document from under it.
    BackgroundCall::start<PdfPageDrawFailure>(
        this, m_token,
        [document = m_document, token = m_token, index, pixels] {
            token.throwIfCancelled();
            return document->drawPage(index, pixels);
        },
        [this, generation, index](const BackgroundOutcome<QImage, PdfPageDrawFailure> &outcome) {
            // The call's context is this view: nothing comes once it has gone.
            if (generation != m_generation || outcome.isCancelled())
                return;
            // A null picture counts as a failure, just as an exception does.
            const bool drawn = outcome.hasValue() && !outcome.value().isNull();
            finishDrawing(index, drawn ? outcome.value() : QImage(), !drawn);
        });
}

void PdfPagesView::finishDrawing(int index, const QImage &picture, bool failed)
{
    --m_drawing;
    Page &page = m_pages[index];
    page.drawing = false;
    page.failed = failed;
    // A page that cannot be drawn is not tried again at another size: what made it fail (its
    // pictures, its depth) does not shrink with it.
    page.picture = picture;
    if (failed)
        updateDescription();
    viewport()->update();
    // Fills the place that has come free. If the view was resized during the drawing, the picture
    // has the old size and the page is drawn again here.
    drawWanted();
}

void PdfPagesView::updateDescription()
{
    QStringList failed;
    for (int index = 0; index < m_pages.size(); ++index) {
        if (m_pages.at(index).failed)
            failed.append(failedPageText(index));
    }
    setAccessibleDescription(failed.join(QLatin1Char('\n')));
}

bool PdfPagesView::event(QEvent *event)
{
    const bool handled = QAbstractScrollArea::event(event);
    // The view's own size has changed, which is what the bar policy depends on; resizeEvent()
    // handles the viewport's size.
    if (event->type() == QEvent::Resize)
        applyBarPolicy();
    else if (event->type() == QEvent::Show)
        drawWanted();
    return handled;
}

void PdfPagesView::resizeEvent(QResizeEvent *event)
{
    // Qt calls this for the viewport, also when only the bar has come or gone, so the pages follow
    // the width really left to them.
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    drawWanted();
}

void PdfPagesView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted, as a placeholder's words are centred in the visible part of
    // the page and shift with each scroll.
    viewport()->update();
    drawWanted();
}

void PdfPagesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int top = verticalScrollBar()->value();
    // Painting is done in document coordinates: the exposed area moves down by the scroll offset
    // and the painter up by the same amount.
    const QRect exposed = event->rect().translated(0, top);
    painter.translate(0, -top);
    for (int index = 0; index < m_pages.size(); ++index) {
        const Page &page = m_pages.at(index);
        if (page.rect.isEmpty() || !page.rect.intersects(exposed))
            continue;
        if (!page.picture.isNull()) {
            // Smoothing is needed only for a picture of an earlier size, stretched until the new
            // one is ready; one that fits is copied pixel for pixel.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, page.picture.size() != pixelSizeOf(page));
            painter.drawImage(page.rect, page.picture);
            continue;
        }
        painter.fillRect(page.rect, Qt::white);
        if (page.failed) {
            // In the part of the page in view, however tall the page.
            const QRect seen = page.rect.intersected(viewport()->rect().translated(0, top));
            painter.setPen(placeholderInk);
            painter.drawText(
                seen.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, failedPageText(index));
        }
    }
}

#include "moc_PdfPagesView.cpp"
