#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a run of the PDF password screen does with the chosen file.
enum class PDFPasswordMode { protect, unlock };

namespace PDFPasswordModes {

QList<PDFPasswordMode> allCases();
QString rawValue(PDFPasswordMode mode);

// Segment label and action button title, in the current language.
QString title(PDFPasswordMode mode);
QString actionTitle(PDFPasswordMode mode);
QString actionSymbol(PDFPasswordMode mode);

} // namespace PDFPasswordModes
