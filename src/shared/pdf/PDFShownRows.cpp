/*
 * Works out which rows a view shows by hit-testing points of its viewport, and signals when that
 * answer may have changed. Scrolling, a model reset, showing and resizing all restart one timer,
 * whose timeout calls the callback.
 */
#include "shared/pdf/PDFShownRows.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

std::pair<int, int> pdfShownRows(const QAbstractItemView &view, QSize cell)
{
    const QSize area = view.viewport()->size();
    const int stepX = std::max(1, cell.width() / 2);
    const int stepY = std::max(1, cell.height() / 2);
    int first = -1;
    int last = -1;
    // Half-cell steps keep an item from slipping between probes, and clamping puts the last probe
    // on the edge: height 100 with step 20 probes 0, 20, 40, 60, 80 and 99.
    for (int y = 0; y < area.height() + stepY; y += stepY) {
        for (int x = 0; x < area.width() + stepX; x += stepX) {
            const int row = view.indexAt(QPoint(std::min(x, area.width() - 1), std::min(y, area.height() - 1))).row();
            if (row < 0)
                continue;
            first = first < 0 ? row : std::min(first, row);
            last = std::max(last, row);
        }
    }
    return {first, last};
}

PDFShownRowsWatch::PDFShownRowsWatch(QAbstractItemView *view, QScrollBar *scrollBar, std::function<void()> changed)
    : QObject(view)
    , m_view(view)
    , m_settled(new QTimer(this))
{
    m_settled->setSingleShot(true);
    // Restarting a zero timer merges a burst of triggers into one call.
    m_settled->setInterval(0);
    connect(m_settled, &QTimer::timeout, this, std::move(changed));
    connect(scrollBar, &QScrollBar::valueChanged, m_settled, qOverload<>(&QTimer::start));
    connect(view->model(), &QAbstractItemModel::modelReset, m_settled, qOverload<>(&QTimer::start));
    view->installEventFilter(this);
}

bool PDFShownRowsWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        m_settled->start();
    return QObject::eventFilter(watched, event);
}

#include "moc_PDFShownRows.cpp"
