/*
 * Builds the screen's labels: text makes a styled label, and withSymbol takes such a finished
 * label and puts it in a row behind an icon sized to its font.
 */
#include "features/conversion/imagecompression/CompressionScreenLabels.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/ui/SystemSymbols.h"

namespace CompressionScreenLabels {

QLabel *text(const QString &text, QWidget *parent, qreal scale, bool bold, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    // Without this, QLabel would guess the format and could render text containing tags as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    if (bold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    // WindowText is the palette role a label draws its text with.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QWidget *withSymbol(const QString &symbol, QLabel *label, const QColor &colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(row);
    // The icon is as tall as a line of the label's text, so the label needs its final font before
    // this call.
    const int size = label->fontMetrics().height();
    // `parent` is dereferenced here, so it must not be null.
    icon->setPixmap(SystemSymbols::tinted(symbol, size, colour, parent->devicePixelRatioF()));
    layout->addWidget(icon);
    // The row takes over the label, which is then deleted along with it.
    label->setParent(row);
    // Undoes the wrapping that text switches on, keeping the row to one line.
    label->setWordWrap(false);
    layout->addWidget(label, 1);
    row->setAccessibleName(label->text());
    return row;
}

} // namespace CompressionScreenLabels
