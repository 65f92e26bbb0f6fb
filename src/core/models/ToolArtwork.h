#pragma once

#include <QString>

// One cell of an artwork sheet; cells are counted row by row from the top left.
struct ToolArtwork
{
    QString imageName;
    int columns = 1;
    int rows = 1;
    int index = 0;

    int column() const { return columns > 0 ? index % columns : 0; }
    int row() const { return columns > 0 ? index / columns : 0; }

    bool operator==(const ToolArtwork &) const = default;
};
