#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPointF>

#include <functional>
#include <optional>

#include "features/enhancement/annotation/AnnotationCanvasMode.h"
#include "features/enhancement/annotation/AnnotationLayer.h"
#include "shared/components/ZoomViewport.h"

// What the screen hands the canvas on every change of its state.
struct AnnotationCanvasView
{
    QImage image;
    QList<AnnotationLayer> layers;
    std::optional<int> selectedIndex;
    AnnotationCanvasMode mode = AnnotationCanvasMode::add;
    // Each new number fits the picture again (zoom 1, top left at the margins).
    int resetID = 0;
};

// The annotation canvas: the picture with its layers drawn as the export draws them, fitted with
// 32-point margins, zoomed 1 to 8 times and panned; taps select a layer or ask for a new one, and
// a left drag (past the drag distance, measured from the press) moves a layer or pulls its
// handles. The wheel and the touchpad pan, Ctrl+wheel and pinches zoom; in move mode a left drag
// pans. The screen owns the layers: every intention goes out through the four callbacks.
class AnnotationScrollView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Handle {
        rotate,
        resize,
        start,
        end,
    };
    struct HandlePoint
    {
        Handle kind;
        // In canvas coordinates.
        QPointF point;
    };

    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 8;
    static constexpr double margin = 32;
    // Longest side of the copy of the picture the canvas paints.
    static constexpr int displayDimension = 2048;

    explicit AnnotationScrollView(QWidget *parent = nullptr);
    ~AnnotationScrollView() override;

    std::function<void(std::optional<int>)> onSelect;
    std::function<void(QPointF)> onAdd;
    std::function<void(int, const AnnotationLayer &)> onChange;
    std::function<void()> onEnd;

    // Applies the screen's state. A different image object (even with the same pixels) refits
    // and ends an edit; a new reset number refits.
    void update(const AnnotationCanvasView &view);

    // Ends the drag in progress, if any, with one onEnd.
    void finishEditing();
    bool isEditing() const { return m_active.has_value(); }

    double zoomScale() const { return m_view.zoom(); }
    // Zooms about `anchor` (viewport coordinates; the centre when none), ending an edit.
    void setZoomScale(double zoom, std::optional<QPointF> anchor = std::nullopt);
    QSizeF fittedSize() const { return m_view.fittedSize(); }
    QMarginsF contentInsets() const { return m_view.insets(); }
    // Where the canvas's top-left corner is in the viewport.
    QPointF canvasOrigin() const { return m_view.origin(); }
    QPointF toCanvas(QPointF viewportPoint) const;
    QPointF toViewport(QPointF canvasPoint) const;

    const QList<AnnotationLayer> &layers() const { return m_layers; }
    std::optional<int> selected() const { return m_selected; }
    AnnotationCanvasMode mode() const { return m_mode; }

    // The topmost layer under a canvas point, with 14 screen points of tolerance.
    std::optional<int> hit(QPointF canvasPoint) const;
    // The selected layer's handle within 22 screen points of a canvas point.
    std::optional<Handle> handleAt(QPointF canvasPoint) const;
    QList<HandlePoint> handles() const;
    // Where a pixel point of `layer`'s base is shown, in canvas coordinates.
    QPointF displayPoint(QPointF imagePoint, const AnnotationLayer &layer) const;
    QString accessibilityValue() const { return m_accessibilityValue; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Active
    {
        int index;
        AnnotationLayer layer;
        QPointF point;
        std::optional<Handle> handle;
    };
    QSizeF imageSize() const { return QSizeF(m_image.size()); }
    // Canvas units per image pixel.
    double displayScale() const;
    QPointF toImage(QPointF canvasPoint) const;
    void layoutCanvas();
    void updateAccessibility();
    void selectOrAdd(QPointF canvasPoint);
    bool beginEdit(QPointF touchDown);
    void editStep(QPointF canvasPoint);
    bool validIndex(std::optional<int> index) const;

    // What a magnifier at an index enlarges: the display copy with the layers below it, kept while
    // those layers are the same values (a drag of a layer above it redraws none of them).
    struct Composite
    {
        QList<AnnotationLayer> below;
        QImage image;
    };
    const QImage &compositeBelow(int index);

    QImage m_image;
    QImage m_display;
    QHash<int, Composite> m_composites;
    QList<AnnotationLayer> m_layers;
    std::optional<int> m_selected;
    AnnotationCanvasMode m_mode = AnnotationCanvasMode::add;
    int m_resetID = -1;
    ZoomViewport m_view;
    std::optional<Active> m_active;
    QString m_accessibilityValue;

    enum class Drag { none, pressed, editing, panning, refused };
    Drag m_drag = Drag::none;
    QPointF m_pressPosition;
};
