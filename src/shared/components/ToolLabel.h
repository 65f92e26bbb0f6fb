#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The wrapped text labels of tool screens.
namespace ToolLabel {

// A word-wrapped label of `text` in `font`, in `colour` when one is given.
QLabel *make(const QString &text, const QFont &font, QWidget *parent, const QColor &colour = {});

} // namespace ToolLabel
