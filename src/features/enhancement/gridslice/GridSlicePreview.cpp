#include "features/enhancement/gridslice/GridSlicePreview.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "shared/AppTheme.h"

GridSlicePreview::GridSlicePreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("grid-slice-preview-image"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GridSlicePreview::setImage(const QImage &image)
{
    m_image = image;
    updateGeometry();
    update();
}

void GridSlicePreview::setGrid(int columns, int rows)
{
    if (columns == m_columns && rows == m_rows)
        return;
    m_columns = columns;
    m_rows = rows;
    update();
}

int GridSlicePreview::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() <= 0)
        return maximumHeight;
    return std::min(maximumHeight, static_cast<int>(std::ceil(width * double(m_image.height()) / m_image.width())));
}

QRectF GridSlicePreview::pictureRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF bounds(width(), std::min(height(), maximumHeight));
    const QSizeF fitted = QSizeF(m_image.size()).scaled(bounds, Qt::KeepAspectRatio);
    return {QPointF(0, 0), fitted};
}

GridSliceOverlay GridSlicePreview::overlay() const
{
    return GridSliceOverlay::make(pictureRect().size(), m_columns, m_rows);
}

void GridSlicePreview::paintEvent(QPaintEvent *)
{
    const QRectF area = pictureRect();
    if (area.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.save();
    painter.setClipPath(rounded);
    painter.drawImage(area, m_image);

    const GridSliceOverlay overlay = GridSliceOverlay::make(area.size(), m_columns, m_rows);
    painter.translate(area.topLeft());
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(0, 0), area.size()));
    QPainterPath cuts;
    for (const double x : overlay.verticalLines) {
        cuts.moveTo(x, 0);
        cuts.lineTo(x, area.height());
    }
    for (const double y : overlay.horizontalLines) {
        cuts.moveTo(0, y);
        cuts.lineTo(area.width(), y);
    }
    QPen dashed(QColor(255, 255, 255, 217), 1.5);
    // Dashes of 4 on and 4 off, in units of the pen's width.
    dashed.setDashPattern({4 / 1.5, 4 / 1.5});
    painter.setPen(dashed);
    painter.drawPath(cuts);

    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(overlay.numberSize))));
    painter.setFont(font);
    const double side = GridSliceOverlay::badgeSide;
    for (const GridSliceOverlay::Badge &badge : overlay.badges) {
        const QRectF circle(badge.centre - QPointF(side / 2, side / 2), QSizeF(side, side));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 153));
        painter.drawEllipse(circle);
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter, QString::number(badge.number));
    }
    painter.restore();
    QColor stroke = AppTheme::ink();
    stroke.setAlphaF(0.1f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}
