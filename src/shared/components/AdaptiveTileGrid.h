#pragma once

#include <QList>
#include <QSizePolicy>
#include <QWidget>

// Tiles in as many equal columns as fit at least `minimumColumnWidth` wide, sharing the whole
// width; rows as tall as their tallest tile. What differs between its users is in `Options`.
class AdaptiveTileGrid : public QWidget
{
    Q_OBJECT

public:
    enum class ColumnEdges {
        // Every column the same whole number of pixels wide; the remainder stays on the right.
        whole,
        // Columns of the exact fractional width, their edges rounded: the grid fills the width.
        rounded,
    };
    enum class TileHeight {
        // A tile is measured at the column width and stretched to its row's height.
        row,
        // A tile keeps the height of its size hint.
        natural,
    };
    struct Options
    {
        int minimumColumnWidth = 0;
        int columnSpacing = 0;
        int rowSpacing = 0;
        ColumnEdges columnEdges = ColumnEdges::whole;
        TileHeight tileHeight = TileHeight::row;
        // The width the size hint asks for, in columns; 0 asks for the present width.
        int preferredColumns = 0;
        QSizePolicy::Policy horizontalPolicy = QSizePolicy::Preferred;
    };

    // Both gaps `spacing`.
    AdaptiveTileGrid(int minimumColumnWidth, int spacing, QWidget *parent = nullptr);
    explicit AdaptiveTileGrid(const Options &options, QWidget *parent = nullptr);

    // Takes the tile over; tiles keep the order they were added in.
    void addTile(QWidget *tile);
    const QList<QWidget *> &tiles() const { return m_tiles; }
    const Options &options() const { return m_options; }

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
    int tileHeight(const QWidget *tile, int columnWidth) const;

    Options m_options;
    QList<QWidget *> m_tiles;
};
