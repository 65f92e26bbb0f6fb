/*
 * Supplies the text colours, accents, labels and symbols from which dashboard pieces are put
 * together. The label makers choose a font through ComponentFont and colour it through
 * setTextColor, while symbol fixes a box and has setSymbol draw into it, so either setter can
 * restyle a label later.
 */
#include "features/home/MacDashboardWidgets.h"

#include <QGuiApplication>
#include <QLabel>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"

namespace MacDashboardWidgets {

QColor primary()
{
    return AppTheme::ink();
}

QColor secondary()
{
    return AppTheme::mutedInk();
}

QColor cyan()
{
    return QColor(50, 173, 230);
}

QColor orange()
{
    return QColor(255, 149, 0);
}

QColor purple()
{
    return QColor(175, 82, 222);
}

QColor green()
{
    return QColor(52, 199, 89);
}

QColor blue()
{
    return QColor(0, 122, 255);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Scales the alpha the colour already has instead of replacing it: 0.5 with a factor of 0.4
    // gives 0.2.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

void setTextColor(QLabel *label, const QColor &color)
{
    // Starts from the label's own palette, so roles not set below keep their colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // Inside a button a label draws in the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

QLabel *text(const QString &content, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ComponentFont::sized(points, weight));
    setTextColor(label, color);
    return label;
}

QLabel *limitedText(const QString &content, int maxLines, qreal points, QFont::Weight weight, const QColor &color,
                    QWidget *parent)
{
    auto *label = new LineLimitedLabel(content, maxLines, parent);
    label->setFont(ComponentFont::sized(points, weight));
    setTextColor(label, color);
    return label;
}

void setSymbol(QLabel *label, const QString &symbol, int size, const QColor &color)
{
    // Without an application object there is no ratio to ask for, so 1.0 stands in.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    label->setPixmap(SystemSymbols::tinted(symbol, size, color, ratio));
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The box is fixed apart from the pixmap, so a later setSymbol cannot shift the layout around
    // it.
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    setSymbol(label, name, size, color);
    return label;
}

} // namespace MacDashboardWidgets
