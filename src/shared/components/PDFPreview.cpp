/*
 * Shows either the pages of a PDF or a notice, both placed in one layout with their visibility
 * switched when an open request is answered. The constructor and a change of path both go through
 * open(), which asks the shared result store for the document and takes the answer in a callback.
 * The display mode is applied to the page view separately and needs no document.
 */
#include "shared/components/PDFPreview.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/pdf/PdfViewDocument.h"
#include "platform/ui/PdfPagesView.h"
#include "shared/AppTheme.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/ResultFileStore.h"

PDFPreview::PDFPreview(const QString &path, PDFDisplayMode displayMode, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_mode(displayMode)
    , m_view(new PdfPagesView(PlatformTexts::pdfPageNotDrawn(), this))
{
    setObjectName(QStringLiteral("pdf-preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_unavailable = new QLabel(AppLocalization::string(QStringLiteral("result.preview-unavailable")), this);
    m_unavailable->setObjectName(QStringLiteral("pdf-preview-unavailable"));
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_unavailable->setWordWrap(true);
    m_unavailable->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    m_unavailable->hide();
    layout->addWidget(m_unavailable);
    m_view->setObjectName(QStringLiteral("pdf-preview-view"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setDocumentMargins(QMargins(6, 6, 6, 6));
    // A clear background: what lies behind the view shows between the pages.
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    setDisplayMode(displayMode);
    open();
}

PDFPreview::~PDFPreview() = default;

bool PDFPreview::isContinuous(PDFDisplayMode mode)
{
    // Only scrolling is told apart here, so twoUp is treated like singlePage and twoUpContinuous
    // like singlePageContinuous.
    return mode == PDFDisplayMode::singlePageContinuous || mode == PDFDisplayMode::twoUpContinuous;
}

void PDFPreview::setDisplayMode(PDFDisplayMode mode)
{
    m_mode = mode;
    m_view->setPageMode(isContinuous(mode) ? PdfPagesView::PageMode::continuous : PdfPagesView::PageMode::single);
}

void PDFPreview::setPath(const QString &path)
{
    // The path alone is not enough to skip the work: when the last attempt left no document,
    // setting the same path again makes another one.
    if (path == m_path && m_document)
        return;
    m_path = path;
    open();
}

void PDFPreview::open()
{
    // The callback keeps its own copy of the path, because m_path may have changed by the time the
    // answer arrives. Asking for A and then B means that A's late answer fails the comparison and
    // cannot replace B.
    const QString path = m_path;
    ResultFileStore::shared().pdfDocument(
        path, this, [this, path](const std::shared_ptr<const PdfViewDocument> &document) {
            // A document for a file this view no longer shows is dropped.
            if (path != m_path)
                return;
            // Spacing after a lone page would make a page fitted to the frame need a scroll bar.
            m_view->setPageSpacing(document && document->pageCount() > 1 ? 8 : 0);
            m_view->setDocument(document);
            // A failed open stores null here, which is what lets setPath try the same file again.
            m_document = document;
            // Exactly one of the two is visible after each accepted answer.
            m_view->setVisible(document != nullptr);
            m_unavailable->setVisible(document == nullptr);
        });
}

#include "moc_PDFPreview.cpp"
