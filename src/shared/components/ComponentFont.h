#pragma once

#include <QFont>

// Fonts of the tool screen components, scaled from the application font (which follows the
// chosen text size). Sizes are given in points of a 13-point body text.
namespace ComponentFont {

QFont sized(qreal points, QFont::Weight weight = QFont::Normal);

QFont title3(QFont::Weight weight = QFont::Normal);
QFont headline(QFont::Weight weight = QFont::DemiBold);
QFont subheadline(QFont::Weight weight = QFont::Normal);
QFont footnote(QFont::Weight weight = QFont::Normal);

} // namespace ComponentFont
