/*
 * Makes a word-wrapping label whose colour is set through its palette.
 */
#include "shared/components/ToolLabel.h"

#include <QLabel>

namespace ToolLabel {

QLabel *make(const QString &text, const QFont &font, QWidget *parent, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // The default colour is invalid and leaves the label's own text colour in place.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

} // namespace ToolLabel
