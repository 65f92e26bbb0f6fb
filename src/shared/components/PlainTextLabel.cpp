#include "shared/components/PlainTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/ui/SystemSymbols.h"

QLabel *plainTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget *symbolLabel(const QString &symbol, const QString &text, const QFont &font, const QColor &color,
                     QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(row);
    icon->setPixmap(SystemSymbols::tinted(symbol, 16, color, row->devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(plainTextLabel(text, font, color, row), 1);
    return row;
}
