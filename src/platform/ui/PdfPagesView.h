#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

#include "platform/threading/CancellationToken.h"

class PdfViewDocument;

// The pages of a PDF fitted to the view's width, one below the other with gaps between them, or
// the first page alone. Pages are drawn off the GUI thread by PdfPageRenderer, those in view
// first, then those within a screen of them; the others wait until they come near, and pictures
// far from the view are let go. A page that cannot be drawn shows a placeholder naming it, and
// the other pages still show.
//
// The vertical scroll bar follows the view's own size, which the bar does not change: shown while
// the pages, laid out at the whole width, are taller than the view. (Beside the bar the pages
// are narrower and so shorter: a document that needs the bar only while it has none would show
// and hide it for ever.)
class PdfPagesView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class PageMode { single, continuous };
    enum class PageState { waiting, drawn, failed };

    // `failedPageText` gives the placeholder's words for page `number` (from 1), already
    // translated.
    explicit PdfPagesView(std::function<QString(int number)> failedPageText, QWidget *parent = nullptr);
    ~PdfPagesView() override;

    // Shows `document` (null for none); drawings under way for the one before are dropped.
    void setDocument(std::shared_ptr<const PdfViewDocument> document);
    const std::shared_ptr<const PdfViewDocument> &document() const { return m_document; }

    PageMode pageMode() const { return m_mode; }
    void setPageMode(PageMode mode);
    QMargins documentMargins() const { return m_margins; }
    void setDocumentMargins(const QMargins &margins);
    // The gap below each page.
    int pageSpacing() const { return m_spacing; }
    void setPageSpacing(int spacing);

    // The height of the pages shown, margins and gaps included, laid out with the pages fitted
    // to `width`; 0 without a document.
    int documentHeight(int width) const;
    // Where page `index` lies in the viewport now; empty for a page not shown.
    QRect pageRect(int index) const;
    PageState pageState(int index) const;
    // The placeholder's words on a page that could not be drawn; empty for any other.
    QString failedPageText(int index) const;
    // How many pages are being drawn now.
    int drawingCount() const { return m_drawing; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Page
    {
        // In document coordinates: x from the viewport's left, y from the top of the margins.
        QRect rect;
        QImage picture;
        bool failed = false;
        bool drawing = false;
    };

    // Lays the pages out at the viewport's width and sets the scroll range.
    void relayout();
    // relayout(), applyBarPolicy(), a repaint and the drawings now wanted.
    void layOutAgain();
    // Shows or hides the vertical bar by the view's whole width and height.
    void applyBarPolicy();
    // The pages shown: every page, or the first alone.
    int shownPageCount() const;
    QSize pixelSizeOf(const Page &page) const;
    // The document rows [top, bottom) worth a picture now: the view and a screen either side.
    std::pair<int, int> keptRows() const;
    void drawWanted();
    void startDrawing(int index);
    void finishDrawing(int index, const QImage &picture, bool failed);
    void updateDescription();

    std::function<QString(int)> m_failedPageText;
    std::shared_ptr<const PdfViewDocument> m_document;
    QList<Page> m_pages;
    PageMode m_mode = PageMode::continuous;
    QMargins m_margins {6, 6, 6, 6};
    int m_spacing = 8;
    int m_height = 0;
    int m_drawing = 0;
    // Cancelled, and replaced, with each new document: its drawings still queued skip the work.
    CancellationToken m_token;
    // Counts documents shown, so that a drawing of an earlier one is dropped.
    quint64 m_generation = 0;
};
