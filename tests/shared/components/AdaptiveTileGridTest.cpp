/*
 * Lays four widgets of known height out in a grid under two sets of options and compares the
 * column count, the total height, every tile's rectangle and the width hint with literal numbers.
 * Each table row carries its own options, so a new combination needs only another row. The height
 * for a width is asked before the grid gets that size, the rectangles are read after it is shown.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "shared/components/AdaptiveTileGrid.h"

namespace {

class TileGridProbe final : public QWidget
{
public:
    explicit TileGridProbe(int height)
        : m_height(height)
    { }
    // Rows can only get their height from this hint, so the probes' heights 40, 60, 50 and 30
    // explain each expected y and height.
    QSize sizeHint() const override { return {20, m_height}; }

private:
    int m_height;
};

struct AdaptiveTileGridCase
{
    const char *name;
    AdaptiveTileGrid::Options options;
    int width;
    QList<QRect> geometries;
    int height;
    int sizeHintWidth;
};

AdaptiveTileGrid::Options tileGridOptions(int minimum, int columnSpacing, int rowSpacing,
    AdaptiveTileGrid::ColumnEdges edges, AdaptiveTileGrid::TileHeight height, int preferredColumns)
{
    AdaptiveTileGrid::Options options;
    options.minimumColumnWidth = minimum;
    options.columnSpacing = columnSpacing;
    options.rowSpacing = rowSpacing;
    options.columnEdges = edges;
    options.tileHeight = height;
    options.preferredColumns = preferredColumns;
    return options;
}

} // namespace

// Four tiles 40, 60, 50 and 30 high, in three columns: whole columns with tiles as tall as
// their row, or rounded edges filling the width with tiles at their own height.
TEST(AdaptiveTileGrid, PlacesTilesAfterItsOptions)
{
    using Edges = AdaptiveTileGrid::ColumnEdges;
    using Height = AdaptiveTileGrid::TileHeight;
    // First row: (330 - 2 * 10) / 3 is 103.3, cut to 103, which leaves a pixel free on the right;
    // the fourth tile starts at 60 + 10 = 70. Second row: (300 - 2 * 8) / 3 is 94.67, so the edges
    // round to 95, 103, 197, 205 and 300 and the middle tile is 94 wide. Its hint is four columns:
    // 4 * 84 + 3 * 8 = 360.
    const AdaptiveTileGridCase cases[] = {
        {"whole columns, row height", tileGridOptions(100, 10, 10, Edges::whole, Height::row, 0), 330,
            {QRect(0, 0, 103, 60), QRect(113, 0, 103, 60), QRect(226, 0, 103, 60), QRect(0, 70, 103, 30)}, 100, 330},
        {"rounded edges, natural height", tileGridOptions(84, 8, 12, Edges::rounded, Height::natural, 4), 300,
            {QRect(0, 0, 95, 40), QRect(103, 0, 94, 60), QRect(205, 0, 95, 50), QRect(0, 72, 95, 30)}, 102, 360},
    };
    for (const AdaptiveTileGridCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = std::make_unique<AdaptiveTileGrid>(c.options);
        for (const int height : {40, 60, 50, 30})
            grid->addTile(new TileGridProbe(height));
        EXPECT_EQ(grid->columnCount(c.width), 3);
        EXPECT_EQ(grid->heightForWidth(c.width), c.height);
        grid->resize(c.width, c.height);
        grid->show();
        for (qsizetype i = 0; i < c.geometries.size(); ++i)
            EXPECT_EQ(grid->tiles().at(i)->geometry(), c.geometries.at(i)) << i;
        EXPECT_EQ(grid->sizeHint().width(), c.sizeHintWidth);
    }
}
