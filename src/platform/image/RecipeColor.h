#pragma once

// A colour of an image recipe: linear-light red, green and blue with alpha, each 0 to 1, not
// premultiplied. A mask reads only `red`.
struct RecipeColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const RecipeColor &) const = default;
};
