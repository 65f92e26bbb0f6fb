#include "features/enhancement/backgroundreplacement/BackgroundStyleChip.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/SystemColors.h"

namespace {

constexpr int swatchSide = 14;
constexpr int spacing = 6;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr qreal chipCornerRadius = 10;

} // namespace

BackgroundStyleChip::BackgroundStyleChip(BackgroundStyle style, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setObjectName(nameOf(style));
    setText(BackgroundStyles::title(style));
    setAccessibleName(text());
    setFont(ComponentFont::sized(13));
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString BackgroundStyleChip::nameOf(BackgroundStyle style)
{
    static const char *const names[] = {"transparent", "white", "blue", "red", "gradient", "photo"};
    return QStringLiteral("background-style-") + QLatin1String(names[int(style)]);
}

QColor BackgroundStyleChip::accent()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

QSize BackgroundStyleChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = swatchSide + spacing + metrics.horizontalAdvance(text()) + 2 * horizontalPadding;
    const int height = std::max(swatchSide, metrics.height()) + 2 * verticalPadding;
    return {width + 2, height + 2};
}

void BackgroundStyleChip::paintSwatch(
    QPainter &painter, BackgroundStyle style, const QRectF &area, qreal devicePixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(area.center() - QPointF(swatchSide / 2.0, swatchSide / 2.0), QSizeF(swatchSide, swatchSide));
    const BackgroundReplacement model = BackgroundStyles::replacementModel(style);
    switch (style) {
    case BackgroundStyle::transparent:
    case BackgroundStyle::photo: {
        // A symbol in the caption's size, in the text colour.
        const int side = 12;
        const QPixmap symbol = SystemSymbols::tinted(
            style == BackgroundStyle::photo ? QStringLiteral("photo.fill") : QStringLiteral("circle.dotted"), side,
            AppTheme::ink(), devicePixelRatio);
        painter.drawPixmap(
            QRectF(area.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)), symbol, QRectF(symbol.rect()));
        break;
    }
    case BackgroundStyle::white: {
        QColor outline = Qt::gray;
        outline.setAlphaF(0.4f);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(outline, 1));
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    case BackgroundStyle::blue:
    case BackgroundStyle::red:
        painter.setPen(Qt::NoPen);
        painter.setBrush(model.color);
        painter.drawEllipse(circle);
        break;
    case BackgroundStyle::gradient: {
        // The system's blue over its cyan, not the preview's colours.
        QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
        gradient.setColorAt(0, SystemColors::blue());
        gradient.setColorAt(1, QColor(0x32, 0xad, 0xe6));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(circle);
        break;
    }
    }
    painter.restore();
}

void BackgroundStyleChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(shape, chipCornerRadius, chipCornerRadius);
    QColor wash = accent();
    wash.setAlphaF(0.15f);
    painter.fillPath(path, isChecked() ? wash : QColor(Qt::white));
    QColor outline = isChecked() ? accent() : AppTheme::ink();
    if (!isChecked())
        outline.setAlphaF(0.12f);
    painter.setPen(QPen(outline, 1.5));
    painter.drawPath(path);

    const QFontMetrics metrics(font());
    const int contentWidth = swatchSide + spacing + metrics.horizontalAdvance(text());
    const qreal left = (width() - contentWidth) / 2.0;
    paintSwatch(painter, m_style, QRectF(left, 0, swatchSide, height()), devicePixelRatioF());
    painter.setPen(AppTheme::ink());
    painter.setFont(font());
    painter.drawText(QRectF(left + swatchSide + spacing, 0, metrics.horizontalAdvance(text()) + 1, height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_BackgroundStyleChip.cpp"
