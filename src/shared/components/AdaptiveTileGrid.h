#pragma once

#include <QList>
#include <QWidget>

// Tiles in as many equal columns as fit at least `minimumColumnWidth` wide, sharing the whole
// width; rows as tall as their tallest tile, both gaps `spacing`.
class AdaptiveTileGrid final : public QWidget
{
    Q_OBJECT

public:
    AdaptiveTileGrid(int minimumColumnWidth, int spacing, QWidget *parent = nullptr);

    // Takes the tile over; tiles keep the order they were added in.
    void addTile(QWidget *tile);
    const QList<QWidget *> &tiles() const { return m_tiles; }

    int columnCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the tiles at `width` when `apply`; returns the height used.
    int arrange(int width, bool apply) const;

    int m_minimumColumnWidth;
    int m_spacing;
    QList<QWidget *> m_tiles;
};
