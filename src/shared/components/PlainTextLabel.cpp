/*
 * Builds labels from a text or symbol, a font and a colour; the one-line variants start from the
 * wrapping one and switch its wrapping off. A parent that is passed in owns the result and deletes
 * it.
 */
#include "shared/components/PlainTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/ui/SystemSymbols.h"
#include "shared/components/ComponentFont.h"

QLabel *plainTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default, so a text such as "<b>a</b>" would otherwise lose its
    // tags.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainTextLabel(text, font, color, parent);
    label->setWordWrap(false);
    return label;
}

QLabel *lineLabel(const QString &text, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    return oneLineLabel(text, ComponentFont::sized(points, weight), color, parent);
}

QLabel *tintedSymbolLabel(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixel ratio comes from the parent, so `parent` must not be null here.
    label->setPixmap(SystemSymbols::tinted(name, size, color, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QWidget *symbolLabel(
    const QString &symbol, const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(row);
    icon->setPixmap(SystemSymbols::tinted(symbol, 16, color, row->devicePixelRatioF()));
    // Kept at the top so that the symbol stays by the first line when the text wraps; the text
    // takes the remaining width.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(plainTextLabel(text, font, color, row), 1);
    return row;
}
