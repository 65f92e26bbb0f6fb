#pragma once

#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

// The canvases of a collage.
enum class CollageTemplate { square, landscape, portrait, poster };

namespace CollageTemplates {

const std::array<CollageTemplate, 4> &allCases();
QString rawValue(CollageTemplate collageTemplate);
std::optional<CollageTemplate> fromRawValue(const QString &value);
// The text of "collage.template." + the raw value, in the application's language.
QString title(CollageTemplate collageTemplate);
// 1080 × 1080, 1200 × 800, 800 × 1200 and 1080 × 1350.
QSizeF canvasSize(CollageTemplate collageTemplate);
// The poster keeps at least 56 around its cells; the others none beyond the spacing.
double minimumMargin(CollageTemplate collageTemplate);

} // namespace CollageTemplates
