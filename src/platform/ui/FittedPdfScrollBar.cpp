#include "platform/ui/FittedPdfScrollBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

// Watches the view's size and what its layout depends on, and sets its bar after each change.
class FittedPdfScrollBarKeeper final : public QObject
{
public:
    explicit FittedPdfScrollBarKeeper(QPdfView *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
        const auto apply = [this] { this->apply(); };
        connect(view, &QPdfView::documentChanged, this, [this] { watchDocument(); });
        connect(view, &QPdfView::pageModeChanged, this, apply);
        connect(view, &QPdfView::zoomModeChanged, this, apply);
        connect(view, &QPdfView::pageSpacingChanged, this, apply);
        connect(view, &QPdfView::documentMarginsChanged, this, apply);
        connect(view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, apply);
        watchDocument();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void watchDocument()
    {
        if (m_document)
            disconnect(m_document, nullptr, this, nullptr);
        m_document = m_view->document();
        if (m_document) {
            connect(m_document, &QPdfDocument::statusChanged, this, [this] { apply(); });
            connect(m_document, &QPdfDocument::pageCountChanged, this, [this] { apply(); });
        }
        apply();
    }

    void apply()
    {
        Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
        if (m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth) {
            const QRect room = m_view->contentsRect();
            policy = FittedPdfScrollBar::documentHeight(*m_view, room.width()) > room.height() ? Qt::ScrollBarAlwaysOn
                                                                                               : Qt::ScrollBarAlwaysOff;
        }
        if (m_view->verticalScrollBarPolicy() != policy)
            m_view->setVerticalScrollBarPolicy(policy);
    }

    QPdfView *m_view;
    QPointer<QPdfDocument> m_document;
};

} // namespace

namespace FittedPdfScrollBar {

void keep(QPdfView *view)
{
    new FittedPdfScrollBarKeeper(view);
}

int documentHeight(const QPdfView &view, int width)
{
    const QPdfDocument *document = view.document();
    if (!document || document->pageCount() <= 0)
        return 0;
    // As the view measures: points at the screen's resolution, each page scaled to the room
    // between the margins, every page followed by the spacing.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal resolution = screen ? screen->logicalDotsPerInch() / 72.0 : 1.0;
    const QMargins margins = view.documentMargins();
    const int room = width - margins.left() - margins.right();
    const bool allPages = view.pageMode() == QPdfView::PageMode::MultiPage;
    const int first = allPages ? 0 : std::clamp(view.pageNavigator()->currentPage(), 0, document->pageCount() - 1);
    const int end = allPages ? document->pageCount() : first + 1;
    int height = margins.top() + margins.bottom();
    for (int page = first; page < end; ++page) {
        const QSize points = (document->pagePointSize(page) * resolution).toSize();
        if (points.width() > 0)
            height += qRound(points.height() * (qreal(room) / points.width()));
        height += view.pageSpacing();
    }
    return height;
}

} // namespace FittedPdfScrollBar
