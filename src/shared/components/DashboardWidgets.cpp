/*
 * Supplies colours and builds labels that get their font, colour and symbol at creation. Text
 * colours all go through setTextColor(), which writes a palette of the label's own. Symbols go
 * through a private label class that stores what to draw and asks for the tinted pixmap only while
 * painting; setSymbol() also accepts ordinary labels and gives those a pixmap at once.
 */
#include "shared/components/DashboardWidgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"

namespace DashboardWidgets {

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
    // Multiplies the alpha the colour already has instead of replacing it: 0.5 on a
    // half-transparent colour gives 0.25.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    // Returning early spares a palette change and repaint. The attribute is checked too because a
    // label that merely inherits the same colour would lose it when its parent's palette changes.
    if (label->testAttribute(Qt::WA_SetPalette) && palette.color(QPalette::WindowText) == color
        && palette.color(QPalette::Text) == color && palette.color(QPalette::ButtonText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // Inside a button a label draws in the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

QLabel *text(const QString &content, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    // Content is shown literally, so text that looks like markup isn't interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ComponentFont::sized(points, weight));
    setTextColor(label, color);
    return label;
}

QLabel *limitedText(
    const QString &content, int maxLines, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new LineLimitedLabel(content, maxLines, parent);
    label->setFont(ComponentFont::sized(points, weight));
    setTextColor(label, color);
    return label;
}

namespace {

qreal symbolPixelRatio()
{
    // The application's ratio is the highest among the screens, so a pixmap is sharp on each of
    // them; 1.0 stands in when there is no application object.
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// Draws its symbol when first painted, not when built: a screen's icons are rendered only
// once it shows.
class SymbolLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    void setSymbol(const QString &symbol, int size, const QColor &color)
    {
        if (symbol == m_symbol && size == m_size && color == m_color)
            return;
        m_symbol = symbol;
        m_size = size;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Until a symbol is set, this paints as an ordinary QLabel.
        if (m_symbol.isEmpty()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QRect box = QStyle::alignedRect(layoutDirection(), alignment(), QSize(m_size, m_size), contentsRect());
        painter.drawPixmap(box, SystemSymbols::tinted(m_symbol, m_size, m_color, symbolPixelRatio()));
    }

private:
    QString m_symbol;
    int m_size = 0;
    QColor m_color;
};

} // namespace

void setSymbol(QLabel *label, const QString &symbol, int size, const QColor &color)
{
    // SymbolLabel has no Q_OBJECT, so qobject_cast can't identify it and dynamic_cast is needed.
    if (auto *own = dynamic_cast<SymbolLabel *>(label))
        own->setSymbol(symbol, size, color);
    else
        label->setPixmap(SystemSymbols::tinted(symbol, size, color, symbolPixelRatio()));
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new SymbolLabel(parent);
    // The label keeps this size when setSymbol() later passes another one: a 16-pixel symbol in a
    // 24-pixel label is centred with 4 pixels on each side.
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setSymbol(name, size, color);
    return label;
}

} // namespace DashboardWidgets
