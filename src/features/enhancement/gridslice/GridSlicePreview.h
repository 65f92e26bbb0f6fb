#pragma once

#include <QImage>
#include <QWidget>

#include "features/enhancement/gridslice/GridSliceOverlay.h"

// The picked picture fitted at most 260 high in a rounded frame, with the grid's cut lines and
// numbered cells drawn over the whole of it.
class GridSlicePreview final : public QWidget
{
public:
    static constexpr int maximumHeight = 260;

    explicit GridSlicePreview(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setGrid(int columns, int rows);
    const QImage &image() const { return m_image; }
    // Where the picture is drawn, in this widget.
    QRectF pictureRect() const;
    // What is drawn over it now.
    GridSliceOverlay overlay() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {400, maximumHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    int m_columns = 3;
    int m_rows = 3;
};
