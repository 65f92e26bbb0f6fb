/*
 * Scales the application font to a size given against a 13-point body; the named styles below all
 * go through sized().
 */
#include "shared/components/ComponentFont.h"

#include <QGuiApplication>

namespace ComponentFont {

namespace {

constexpr qreal bodyPoints = 13.0;

} // namespace

QFont sized(qreal points, QFont::Weight weight)
{
    // Whichever of point or pixel size the font carries is scaled, e.g. 12 pt at 15 gives 12 * 15
    // / 13 = 13.8 pt.
    QFont font = QGuiApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * points / bodyPoints);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * points / bodyPoints)));
    font.setWeight(weight);
    return font;
}

QFont title3(QFont::Weight weight)
{
    return sized(15, weight);
}

QFont headline(QFont::Weight weight)
{
    return sized(13, weight);
}

QFont subheadline(QFont::Weight weight)
{
    return sized(11.5, weight);
}

QFont footnote(QFont::Weight weight)
{
    return sized(10.5, weight);
}

} // namespace ComponentFont
