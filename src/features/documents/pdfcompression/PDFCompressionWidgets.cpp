#include "features/documents/pdfcompression/PDFCompressionWidgets.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/ui/SystemSymbols.h"

namespace PDFCompressionWidgets {

QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

QWidget *symbolRow(
    const QString &symbol, const QString &text, const QColor &color, const QString &objectName, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(SystemSymbols::tinted(symbol, 16, color, parent ? parent->devicePixelRatioF() : 1.0));
    layout->addWidget(icon, 0, Qt::AlignTop);
    QLabel *label = plainLabel(text, row);
    label->setObjectName(objectName);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    layout->addWidget(label, 1);
    return row;
}

} // namespace PDFCompressionWidgets
