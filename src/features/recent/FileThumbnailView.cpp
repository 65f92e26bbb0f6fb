/*
 * Paints either the file's thumbnail with a tool badge or a tinted tile with the tool's symbol.
 * The constructor asks the cache once for a picture; if none is ready, the view paints the tile
 * until the cache's signal delivers one and triggers a repaint. A failed decode leaves the tile in
 * place.
 */
#include "features/recent/FileThumbnailView.h"

#include <QPainter>
#include <QPainterPath>

#include "features/recent/FileThumbnailCache.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

FileThumbnailView::FileThumbnailView(const ProcessedItem &item, const QString &toolIcon, const QColor &tintColor,
    FileThumbnailCache *cache, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_toolIcon(toolIcon)
    , m_tint(tintColor)
    , m_cache(cache)
{
    setObjectName(QStringLiteral("file-thumbnail"));
    // The widget is 49 by 49, larger than the 46 of sizeHint(): the tile keeps to the upper left
    // and the badge reaches into the extra 3.
    setFixedSize(side + 3, side + 3); // room for the badge's overhang
    loadThumbnailIfNeeded();
}

void FileThumbnailView::loadThumbnailIfNeeded()
{
    if (m_item.category() != ProcessedFileCategory::images || !m_cache)
        return;
    if (const auto image = m_cache->cached(m_item.filePath)) {
        m_thumbnail = *image;
        return;
    }
    // The connection is made before the request, so the answer cannot be missed. The cache's
    // signal reaches each connected view, hence the comparison with the path captured here.
    const QString path = m_item.filePath;
    connect(m_cache, &FileThumbnailCache::thumbnailReady, this,
        [this, path](const QString &readyPath, const QImage &image) {
            if (readyPath != path || image.isNull())
                return;
            m_thumbnail = image;
            update();
        });
    m_cache->request(path);
}

void FileThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(0.5, 0.5, side - 1, side - 1);
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 14, 14);
    if (!m_thumbnail.isNull()) {
        // Scaled to fill and cropped to the square.
        const QSizeF scaled = QSizeF(m_thumbnail.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        // The picture is centred on the tile, whose centre is at 23: a 120 by 80 image scales to
        // 67.5 by 45 and starts at x = -10.75, so both sides are cut equally.
        const QRectF target(tile.center().x() - scaled.width() / 2, tile.center().y() - scaled.height() / 2,
            scaled.width(), scaled.height());
        // The clip has to end before the badge is drawn, or the part outside the rounded tile
        // would be cut off.
        painter.save();
        painter.setClipPath(rounded);
        painter.drawImage(target, m_thumbnail);
        painter.restore();
        QColor outline = AppTheme::ink();
        outline.setAlphaF(0.08f);
        painter.setPen(QPen(outline, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded);
        // The badge overhangs the lower-right corner by 3 points.
        const QRectF badge(side - 16 + 3, side - 16 + 3, 16, 16);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(m_tint);
        // Inset by half of the 1.5 pen, so the white ring stays inside the 16-point badge, which
        // spans 33 to 49.
        painter.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
        painter.drawPixmap(badge.adjusted(4, 4, -4, -4).toRect(),
            SystemSymbols::tinted(m_toolIcon, 8, Qt::white, devicePixelRatioF()));
        return;
    }
    QColor fill = m_tint;
    fill.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(rounded);
    const int glyph = 20;
    painter.drawPixmap(QRect(int(tile.center().x() - glyph / 2.0), int(tile.center().y() - glyph / 2.0), glyph, glyph),
        SystemSymbols::tinted(m_toolIcon, glyph, m_tint, devicePixelRatioF()));
}

#include "moc_FileThumbnailView.cpp"
