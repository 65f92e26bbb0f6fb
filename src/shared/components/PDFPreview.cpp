#include "shared/components/PDFPreview.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/FittedPdfScrollBar.h"
#include "shared/AppTheme.h"
#include "shared/components/ResultFileStore.h"

PDFPreview::PDFPreview(const QString &path, PDFDisplayMode displayMode, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_mode(displayMode)
    , m_view(new QPdfView(this))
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
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocumentMargins(QMargins(6, 6, 6, 6));
    FittedPdfScrollBar::keep(m_view);
    // A clear background: what lies behind the view shows between the pages.
    QPalette clear = m_view->palette();
    clear.setColor(QPalette::Dark, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    m_view->setPalette(clear);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    setDisplayMode(displayMode);
    open();
}

PDFPreview::~PDFPreview()
{
    // The view lets go of the document before the document can go.
    m_view->setDocument(nullptr);
}

bool PDFPreview::isContinuous(PDFDisplayMode mode)
{
    return mode == PDFDisplayMode::singlePageContinuous || mode == PDFDisplayMode::twoUpContinuous;
}

void PDFPreview::setDisplayMode(PDFDisplayMode mode)
{
    m_mode = mode;
    const QPdfView::PageMode pageMode
        = isContinuous(mode) ? QPdfView::PageMode::MultiPage : QPdfView::PageMode::SinglePage;
    if (m_view->pageMode() != pageMode)
        m_view->setPageMode(pageMode);
}

void PDFPreview::setPath(const QString &path)
{
    if (path == m_path && m_document)
        return;
    m_path = path;
    open();
}

void PDFPreview::open()
{
    const QString path = m_path;
    ResultFileStore::shared().pdfDocument(path, this, [this, path](const std::shared_ptr<QPdfDocument> &document) {
        // A document for a file this view no longer shows is dropped.
        if (path != m_path)
            return;
        // Spacing after a lone page would make a page fitted to the frame need a scroll bar.
        m_view->setPageSpacing(document && document->pageCount() > 1 ? 8 : 0);
        m_view->setDocument(document.get());
        m_document = document;
        m_view->setVisible(document != nullptr);
        m_unavailable->setVisible(document == nullptr);
    });
}

#include "moc_PDFPreview.cpp"
