#pragma once

#include <QObject>
#include <QSize>

#include <functional>
#include <utility>

class QAbstractItemView;
class QScrollBar;
class QTimer;

// The first and last rows `view` shows in its viewport, found by probing it every half `cell`
// (the size of one item with its spacing); -1 and -1 when it shows none.
std::pair<int, int> pdfShownRows(const QAbstractItemView &view, QSize cell);

// Tells a page view that the rows it shows may have changed, so it asks for their thumbnails:
// once the events settle after it scrolls along `scrollBar`, its model resets, it is shown or it
// is resized. A child of `view`.
class PDFShownRowsWatch final : public QObject
{
    Q_OBJECT

public:
    PDFShownRowsWatch(QAbstractItemView *view, QScrollBar *scrollBar, std::function<void()> changed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    QTimer *m_settled;
};
