/*
 * Zooms and pans a still by resizing and moving its thumbnail child inside this widget. Gesture
 * callbacks compute a live zoom and pan from the settled values that the previous gesture left,
 * and place() turns the live pair into the child's geometry. The end of a gesture settles the live
 * values, so the next one continues from there.
 */
#include "shared/photolibraryviews/ZoomablePhotoLibraryAsset.h"

#include <QFileInfo>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "shared/components/PictureGestureInput.h"

ZoomablePhotoLibraryAsset::ZoomablePhotoLibraryAsset(
    PhotoLibraryIndex &index, const QString &identifier, QWidget *parent)
    : QWidget(parent)
    , m_thumbnail(new PhotoLibraryThumbnail(
          index, identifier, QSize(2048, 2048), PhotoLibraryThumbnail::ContentMode::fit, false, this))
{
    // Lets mouse events fall through to this widget, where the gesture input is attached.
    m_thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A library identifier is the path under the library's root: the picture is named by its file.
    setAccessibleName(QFileInfo(identifier).fileName());
    setAccessibleDescription(AppLocalization::string(QStringLiteral("photo.zoom-hint")));
    PictureGestureInput::Handlers handlers;
    handlers.pinchChanged = [this](double scale) { pinchChanged(scale); };
    handlers.pinchEnded = [this] { pinchEnded(); };
    handlers.dragChanged = [this](QPointF translation) { dragChanged(translation); };
    handlers.dragEnded = [this] { dragEnded(); };
    handlers.doubleClicked = [this] { reset(); };
    new PictureGestureInput(this, std::move(handlers));
}

void ZoomablePhotoLibraryAsset::pinchChanged(double scale)
{
    // The scale counts from the pinch's start, so it multiplies the settled zoom: settled 2 with
    // scale 1.5 gives 3, with scale 4 it stops at 5.
    m_zoom = std::clamp(m_settledZoom * scale, minimumZoom, maximumZoom);
    place();
}

void ZoomablePhotoLibraryAsset::pinchEnded()
{
    m_settledZoom = m_zoom;
    // Exact equality works because clamp returns the bound itself. Resetting also drops the pan,
    // which would leave the unzoomed picture off centre.
    if (m_zoom == minimumZoom)
        reset();
}

void ZoomablePhotoLibraryAsset::dragChanged(QPointF translation)
{
    if (m_zoom <= minimumZoom)
        return;
    // Added to the settled pan, not the live one, since the translation is the total since the
    // drag began.
    m_pan = m_settledPan + translation;
    place();
}

void ZoomablePhotoLibraryAsset::dragEnded()
{
    if (m_zoom > minimumZoom)
        m_settledPan = m_pan;
}

void ZoomablePhotoLibraryAsset::reset()
{
    m_zoom = m_settledZoom = minimumZoom;
    m_pan = m_settledPan = QPointF();
    place();
}

void ZoomablePhotoLibraryAsset::place()
{
    // Scaled about the centre, then offset.
    const QSizeF size = QSizeF(this->size()) * m_zoom;
    // A 400 × 300 page at zoom 2 without pan puts an 800 × 600 child at (-200, -150).
    const QPointF centre = QRectF(rect()).center() + m_pan;
    m_thumbnail->setGeometry(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).toRect());
}

void ZoomablePhotoLibraryAsset::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

#include "moc_ZoomablePhotoLibraryAsset.cpp"
