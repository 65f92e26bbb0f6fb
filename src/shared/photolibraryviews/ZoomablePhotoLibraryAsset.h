#pragma once

#include <QPointF>
#include <QWidget>

class PhotoLibraryIndex;
class PhotoLibraryThumbnail;

// One library asset as a still filling its page: pinch (or Ctrl+wheel) zooms between 1× and
// 5×, a drag moves the zoomed image, a double-click returns to the whole picture.
class ZoomablePhotoLibraryAsset final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minimumZoom = 1.0;
    static constexpr double maximumZoom = 5.0;

    ZoomablePhotoLibraryAsset(PhotoLibraryIndex &index, const QString &identifier, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    PhotoLibraryThumbnail *thumbnail() const { return m_thumbnail; }

    // The gestures, with the pinch's scale relative to its start and the drag's translation.
    void pinchChanged(double scale);
    void pinchEnded();
    void dragChanged(QPointF translation);
    void dragEnded();
    void reset();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    PhotoLibraryThumbnail *m_thumbnail;
    double m_zoom = 1.0;
    double m_settledZoom = 1.0;
    QPointF m_pan;
    QPointF m_settledPan;
};
