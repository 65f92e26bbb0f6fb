#pragma once

#include <QSize>

#include <utility>

class QAbstractItemView;

// The first and last rows `view` shows in its viewport, found by probing it every half `cell`
// (the size of one item with its spacing); -1 and -1 when it shows none.
std::pair<int, int> pdfShownRows(const QAbstractItemView &view, QSize cell);
