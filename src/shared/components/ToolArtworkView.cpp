/*
 * Paints one cell of an SVG sheet in a widget that lets mouse events through to what lies behind
 * it. Painting goes through a cached pixmap: paintEvent has renderCell draw the cell, rounds its
 * corners when a radius is set, and reuses the result until the artwork, radius, size or pixel
 * ratio changes. Parsed sheets are shared between views, so several cells of one sheet cost one
 * parse.
 */
#include "shared/components/ToolArtworkView.h"

#include <memory>

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "shared/components/ToolArtworkGeometry.h"

namespace {

// Parsed sheets, kept for the life of the process; drawing happens on the GUI thread only.
QSvgRenderer *sheetRenderer(const QString &imageName)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind(imageName);
    if (found == renderers.constEnd()) {
        // The pointer stays null for a missing or unparsable file, and that null is stored too, so
        // a name is looked up on disk here only once.
        std::shared_ptr<QSvgRenderer> renderer;
        const QString path = ToolArtworkView::resourcePath(imageName);
        if (QFile::exists(path)) {
            renderer = std::make_shared<QSvgRenderer>(path);
            if (!renderer->isValid())
                renderer.reset();
        }
        found = renderers.insert(imageName, renderer);
    }
    return found->get();
}

} // namespace

ToolArtworkView::ToolArtworkView(const ToolArtwork &artwork, QWidget *parent)
    : QWidget(parent)
    , m_artwork(artwork)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString ToolArtworkView::resourcePath(const QString &imageName)
{
    return QStringLiteral(":/artwork/") + imageName + QStringLiteral(".svg");
}

bool ToolArtworkView::hasSheet(const QString &imageName)
{
    return !imageName.isEmpty() && QFile::exists(resourcePath(imageName));
}

void ToolArtworkView::setArtwork(const ToolArtwork &artwork)
{
    if (artwork == m_artwork)
        return;
    m_artwork = artwork;
    m_cache = QPixmap();
    update();
}

void ToolArtworkView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    m_cache = QPixmap();
    update();
}

QPixmap ToolArtworkView::renderCell(const QSize &size, qreal devicePixelRatio) const
{
    // The pixmap is sized in pixels while drawing stays in points: 100 by 60 at ratio 2 gives 200
    // by 120 pixels, painted with coordinates up to 100 and 60.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    const auto sheet = ToolArtworkGeometry::sheetRect(m_artwork, QSizeF(size));
    QSvgRenderer *renderer = m_artwork.imageName.isEmpty() ? nullptr : sheetRenderer(m_artwork.imageName);
    // Leaves before a painter is opened, as an empty size makes a null pixmap that cannot be
    // painted on.
    if (!sheet || !renderer || size.isEmpty())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn into the view's own bounds only; the clip is not antialiased.
    painter.setClipRect(QRect(QPoint(0, 0), size));
    renderer->render(&painter, *sheet);
    return pixmap;
}

void ToolArtworkView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The cached size is rounded back to points, since a fractional ratio loses a little: 101
    // points at 1.25 become 126 pixels, which read back as 100.8 and round to 101.
    if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size() || m_cache.devicePixelRatio() != ratio) {
        m_cache = renderCell(size(), ratio);
        if (m_cornerRadius > 0 && !size().isEmpty()) {
            // Rounded with an antialiased edge: the cell kept only inside a rounded shape.
            QPixmap rounded(m_cache.size());
            rounded.setDevicePixelRatio(ratio);
            rounded.fill(Qt::transparent);
            QPainter shape(&rounded);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.setPen(Qt::NoPen);
            shape.setBrush(Qt::black);
            shape.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size())), m_cornerRadius, m_cornerRadius);
            // The black shape is only a mask: SourceIn keeps the cell's pixels scaled by the alpha
            // already there.
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            shape.drawPixmap(0, 0, m_cache);
            shape.end();
            m_cache = rounded;
        }
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}

#include "moc_ToolArtworkView.cpp"
