#pragma once

#include <QColor>
#include <QString>

#include "shared/AppTheme.h"

class QLabel;
class QWidget;

// The plain-text labels of the image compression screen and its comparison.
namespace CompressionScreenLabels {

// A wrapping plain-text label at `scale` times the default size.
QLabel *text(
    const QString &text, QWidget *parent, qreal scale = 1.0, bool bold = false, const QColor &colour = AppTheme::ink());

// `label` after a symbol in `colour`, as one row.
QWidget *withSymbol(const QString &symbol, QLabel *label, const QColor &colour, QWidget *parent);

} // namespace CompressionScreenLabels
